/*
 * Strips a trailing site name from a headline. It finds the last of several separators, folds the
 * text after it, and compares that with each given site name folded the same way.
 */
#include "epub/chapter_title.h"

#include <QString>
#include <array>

#include "epub/xml_text.h"

namespace bm::epub {
namespace {

// UTF-8 for an en dash, an em dash and a middle dot, each with a space on either side.
constexpr std::array<std::string_view, 5> kSeparators = {" | ", " - ", " \xE2\x80\x93 ",
                                                         " \xE2\x80\x94 ", " \xC2\xB7 "};

// The text as compared: Unicode case folded, without blanks, so "The
// Harbour Post", "THE HARBOUR POST" and "TheHarbourPost" are one name.
QString folded(std::string_view text) {
    QString name = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    name.removeIf([](QChar c) { return c.isSpace(); });
    return name.toCaseFolded();
}

// Where the last separator of title starts, and its length; npos when none.
std::pair<std::size_t, std::size_t> lastSeparator(std::string_view title) {
    std::pair<std::size_t, std::size_t> found{std::string_view::npos, 0};
    for (const std::string_view separator : kSeparators) {
        // Each separator is searched from the end and the furthest start wins, so "A - B | C"
        // splits at " | ".
        const std::size_t at = title.rfind(separator);
        if (at != std::string_view::npos &&
            (found.first == std::string_view::npos || at > found.first))
            found = {at, separator.size()};
    }
    return found;
}

}  // namespace

std::string withoutSiteTail(std::string_view title,
                            const std::vector<std::string_view>& siteNames) {
    const auto [at, length] = lastSeparator(title);
    // At 0 nothing would be left before the separator, so the title stays whole.
    if (at == std::string_view::npos || at == 0) return std::string(title);
    const QString tail = folded(title.substr(at + length));
    // An empty tail would match an empty site name, which also folds to empty.
    if (tail.isEmpty()) return std::string(title);
    for (const std::string_view site : siteNames) {
        if (folded(site) == tail) return std::string(title.substr(0, at));
    }
    return std::string(title);
}

std::string chapterTitle(const EpubArticle& entry, const Article& article) {
    std::string title = singleLine(article.headline);
    if (title.empty()) title = singleLine(entry.title);
    const std::string site = singleLine(entry.site);
    const std::string pageSite = singleLine(article.siteName);
    // Both the catalogue's and the page's site name are tried, so either one is stripped.
    title = withoutSiteTail(title, {site, pageSite});
    return title.empty() ? "Untitled" : title;
}

}  // namespace bm::epub
