/*
 * Turns the items a feed states into a cycle's reading. feedReading drops items without an address
 * or dated before oldest, offers each address to a LinkCollector and keeps an entry only when the
 * collector grew. Entries and collected addresses stay in step this way and are joined at the end.
 */
#include "harvest/feed_items.h"

#include <cstdio>
#include <tuple>

#include "harvest/link_harvest.h"
#include "text/ascii.h"
#include "text/strip_tags.h"
#include "text/url_resolver.h"

namespace bm {
namespace {

bool isBefore(const CivilDate& date, const CivilDate& other) {
    return std::tie(date.year, date.month, date.day) < std::tie(other.year, other.month, other.day);
}

// A title as plain text on one line: a feed's titles often carry markup,
// or references escaped twice.
std::string plainTitle(std::string_view title) {
    const std::string text = stripTags(title);
    std::string line;
    for (const char c : text) {
        if (ascii::isBlank(c)) {
            // Each blank run becomes one space, with none at the start; a trailing one is dropped
            // below.
            if (!line.empty() && line.back() != ' ') line += ' ';
        } else {
            line += c;
        }
    }
    if (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

int wordsIn(std::string_view html) {
    const std::string text = stripTags(html);
    int words = 0;
    bool inWord = false;
    for (const char c : text) {
        const bool blank = ascii::isBlank(c);
        // A word starts at each non-blank that follows a blank or the start: "a  b" counts 2.
        if (!blank && !inWord) ++words;
        inWord = !blank;
    }
    return words;
}

std::string isoDay(const std::optional<CivilDate>& date) {
    if (!date) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->year, date->month, date->day);
    return text;
}

}  // namespace

FeedReading feedReading(const std::vector<FeedItem>& items, std::string_view pageUrl,
                        std::string_view mask, const CivilDate& oldest) {
    LinkCollector links(mask);
    const UrlResolver pageResolver(pageUrl);
    FeedReading feed;
    for (const auto& item : items) {
        if (ascii::trimBlanks(item.href).empty()) continue;  // not the feed's own address
        if (item.date && isBefore(*item.date, oldest)) {
            ++feed.tooOld;
            continue;
        }
        const std::size_t before = links.size();
        if (item.base.empty()) {
            links.add(item.href, pageResolver);
        } else {
            links.add(item.href, UrlResolver(item.base));
        }
        // An unchanged size means the collector refused the address as a duplicate, as outside the
        // mask or as not http(s), and the item is dropped.
        if (links.size() == before) continue;
        feed.entries.push_back(
            {{}, plainTitle(item.title), isoDay(item.date), item.content, wordsIn(item.content)});
    }
    std::vector<std::string> addresses = links.take();
    // The i-th address taken belongs to the i-th entry, since entries are added only when the
    // collector grew.
    for (std::size_t i = 0; i < feed.entries.size(); ++i)
        feed.entries[i].link = std::move(addresses[i]);
    return feed;
}

std::string textAsHtml(std::string_view text) {
    std::string html = "<p>";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Two newlines close the paragraph and are both consumed: "a\n\nb" becomes
        // <p>a</p><p>b</p>, while a lone newline stays.
        if (c == '\n' && text.substr(i + 1).starts_with("\n")) {
            html += "</p><p>";
            ++i;
        } else if (c == '<') {
            html += "&lt;";
        } else if (c == '>') {
            html += "&gt;";
        } else if (c == '&') {
            html += "&amp;";
        } else {
            html += c;
        }
    }
    return html + "</p>";
}

}  // namespace bm
