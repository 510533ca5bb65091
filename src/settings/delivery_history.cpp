/*
 * Keeps the record of delivered article addresses in history.txt. Each entry holds a date, an
 * optional story sketch and an order number from one counter, m_next, which also numbers the lines
 * that could not be read. Loading reads lines in file order, drops entries older than the window
 * and sets aside unparsable or future ones; add and addStories append with fresh numbers. text
 * sorts everything by that number, so a save writes loaded lines in their old order, unread lines
 * in place and new entries last.
 */
#include "settings/delivery_history.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "settings/whole_file.h"
#include "text/ascii.h"

namespace bm {

namespace {

// Turns a date into a count of days so the window bounds can be shifted by whole days and
// compared.
std::chrono::sys_days daysOf(const CivilDate& date) {
    using namespace std::chrono;
    return year_month_day{year{date.year}, month{static_cast<unsigned>(date.month)},
                          day{static_cast<unsigned>(date.day)}};
}

}  // namespace

std::string isoDate(const CivilDate& date) {
    char text[16];
    // Zero-padded to four, two and two digits so that the text reads back through parseIsoDate.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::optional<CivilDate> parseIsoDate(std::string_view text) {
    // Exactly ten characters with dashes at positions 4 and 7; every other character must be a
    // digit, with no sign or blank.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int parts[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8};
    const std::size_t lengths[3] = {4, 2, 2};
    for (int i = 0; i < 3; ++i) {
        for (std::size_t k = 0; k < lengths[i]; ++k) {
            const char c = text[starts[i] + k];
            if (c < '0' || c > '9') return std::nullopt;
            parts[i] = parts[i] * 10 + (c - '0');
        }
    }
    const CivilDate date{parts[0], parts[1], parts[2]};
    using namespace std::chrono;
    // ok() refuses a month of 13 or a 30th of February, which the digit check alone lets through.
    if (!year_month_day{year{date.year}, month{static_cast<unsigned>(date.month)},
                        day{static_cast<unsigned>(date.day)}}
             .ok())
        return std::nullopt;
    return date;
}

DeliveryHistory DeliveryHistory::load(const std::string& path, const CivilDate& today, int days) {
    DeliveryHistory history;
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes) return history;
    // Example: with days 30, oldest is 30 days before today; an entry dated exactly then is kept
    // because the test below is strictly less, and one a day older is dropped, so it is gone after
    // the next save.
    const auto oldest = daysOf(today) - std::chrono::days{days};
    // A day's grace for a clock set a little ahead; a later date would keep
    // its entry for ever, so it is no entry.
    const auto newest = daysOf(today) + std::chrono::days{1};
    forEachLine(*bytes, [&](int number, std::string_view line) {
        history.readLine(number, line, oldest, newest);
    });
    return history;
}

void DeliveryHistory::readLine(int number, std::string_view line, std::chrono::sys_days oldest,
                               std::chrono::sys_days newest) {
    // A blank line holds nothing to keep.
    if (ascii::trimBlanks(line).empty()) return;
    const std::size_t blank = line.find(' ');
    const auto date =
        blank == std::string_view::npos ? std::nullopt : parseIsoDate(line.substr(0, blank));
    const auto keepUnread = [&](const char* reason) {
        m_unread.push_back({m_next++, {number, {std::string(line)}, reason}});
    };
    // Needs a date, one space and at least one character after it; the first space ends the date.
    if (!date || blank + 1 >= line.size()) {
        keepUnread("not \"YYYY-MM-DD address\"");
        return;
    }
    if (daysOf(*date) > newest) {
        keepUnread("a date after tomorrow");
        return;
    }
    // Too old: dropped without trace, unlike the lines kept unread.
    if (daysOf(*date) < oldest) return;
    std::string_view address = line.substr(blank + 1);
    // The sketch is the last field; an address that ends otherwise is whole.
    const std::size_t last = address.rfind(' ');
    std::optional<StorySketch> sketch;
    // A last field that does not read as a sketch stays part of the address, so an older line of
    // just date and address is kept whole; last > 0 leaves something before the sketch.
    if (last != std::string_view::npos && last > 0) {
        sketch = StorySketch::fromText(address.substr(last + 1));
        if (sketch) address = address.substr(0, last);
    }
    // A repeated address replaces the earlier entry and takes the later place in the order.
    m_entries[std::string(address)] = {*date, m_next++, sketch};
}

bool DeliveryHistory::contains(const std::string& address) const {
    return m_entries.contains(address);
}

void DeliveryHistory::add(const std::vector<std::string>& addresses, const CivilDate& date) {
    // Adding an address that is already there moves it to the end with the new date and drops any
    // sketch it had.
    for (const std::string& address : addresses) m_entries[address] = {date, m_next++, {}};
}

void DeliveryHistory::addStories(const std::vector<DeliveredArticle>& articles,
                                 const CivilDate& date) {
    for (const DeliveredArticle& article : articles)
        m_entries[article.address] = {date, m_next++, article.sketch};
}

std::vector<DeliveredStory> DeliveryHistory::stories() const {
    std::vector<std::pair<std::size_t, DeliveredStory>> ordered;
    for (const auto& [address, entry] : m_entries)
        if (entry.sketch) ordered.push_back({entry.order, {address, entry.date, *entry.sketch}});
    // The map keeps no order of its own, so the entries are sorted by their order numbers to get
    // back file and insertion order.
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DeliveredStory> stories;
    stories.reserve(ordered.size());
    for (auto& [order, story] : ordered) stories.push_back(std::move(story));
    return stories;
}

std::vector<UnreadLines> DeliveryHistory::unreadLines() const {
    std::vector<UnreadLines> lines;
    for (const Unread& unread : m_unread) lines.push_back(unread.lines);
    return lines;
}

std::string DeliveryHistory::text() const {
    std::vector<std::pair<std::size_t, std::string>> lines;
    for (const auto& [address, entry] : m_entries) {
        std::string line = isoDate(entry.date) + " " + address;
        if (entry.sketch) line.append(" ").append(entry.sketch->text());
        lines.emplace_back(entry.order, std::move(line));
    }
    for (const Unread& unread : m_unread)
        lines.emplace_back(unread.order, unread.lines.lines.front());
    // Order numbers are unique, so the sort goes by them alone.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const auto& [order, line] : lines) text += line + "\r\n";
    return text;
}

void DeliveryHistory::save(const std::string& path) const {
    writeFilesWhole({{path, text()}});
}

}  // namespace bm
