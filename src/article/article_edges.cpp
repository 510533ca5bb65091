#include "article/article_edges.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "article/article_runs.h"
#include "article/article_title.h"
#include "text/ascii.h"

namespace bm {

namespace {

// How many blocks from each edge are looked at: a headline, a byline, a
// date and an "updated" line stand at the top; an author's line and a
// note at the bottom.
constexpr std::size_t kTopBlocks = 5;
constexpr std::size_t kBottomBlocks = 3;
// A line about the article is short: a name and a title, a date and a time.
constexpr std::size_t kLongestBylineLine = 120;
constexpr std::size_t kLongestDateLine = 60;
constexpr std::size_t kMostDateWords = 8;
constexpr std::size_t kMostBylineWords = 8;
// A line stating when the article came out and when it changed holds two
// dates or times and may name the site and the author besides ("Le Monde |
// 04.05.2015 à 13h36 • Mis à jour le 05.05.2015 | Par ..."): longer than a
// date alone, yet no sentence.
constexpr std::size_t kLongestDatesLine = 160;
constexpr std::size_t kLeastDatesLineTokens = 2;

// Words that open a byline or a dateline in the languages most news is
// written in.
constexpr std::string_view kBylineOpenings[] = {"By ",  "BY ",   "by ", "Von ", "Par ",
                                                "Por ", "Door ", "Di ", "Av "};
constexpr std::string_view kDateOpenings[] = {
    "Updated",      "UPDATED",       "Published",    "PUBLISHED",      "Posted",
    "Last updated", "Last modified", "Aktualisiert", "Veröffentlicht", "Mis à jour",
    "Publié",       "Publicado",     "Actualizado",  "Atualizado"};

// Words that tell how long the article takes to read ("5 min read").
constexpr std::string_view kReadingTimeWords[] = {
    "min read", "minute read", "minutes read", "Min. read",  "reading time", "Reading time",
    "Lesezeit", "de lectura",  "de lecture",   "de leitura", "di lettura"};

// What a page writes over or under the slot of an advertisement, in
// lower case.
constexpr std::string_view kAdvertisementLabels[] = {"advertisement",
                                                     "advertisements",
                                                     "advertising",
                                                     "anzeige",
                                                     "publicité",
                                                     "publicidad",
                                                     "publicidade",
                                                     "pubblicità",
                                                     "reklame",
                                                     "reklama",
                                                     "story continues below advertisement",
                                                     "article continues below advertisement"};
constexpr std::size_t kLongestAdvertisementLabel = 40;

std::size_t wordCount(std::string_view text) {
    std::size_t words = 0;
    bool inWord = false;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\r';
        if (!blank && !inWord) ++words;
        inWord = !blank;
    }
    return words;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// How many years (1900 to 2099 standing alone) and times of day ("3:45")
// the text holds.
std::size_t dateTokenCount(std::string_view text) {
    std::size_t tokens = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isDigit(text[i]) || (i > 0 && isDigit(text[i - 1]))) continue;
        std::size_t end = i;
        while (end < text.size() && isDigit(text[end])) ++end;
        const std::string_view number = text.substr(i, end - i);
        const bool year =
            number.size() == 4 && (number.starts_with("19") || number.starts_with("20"));
        const bool time = number.size() <= 2 && end + 2 < text.size() && text[end] == ':' &&
                          isDigit(text[end + 1]) && isDigit(text[end + 2]);
        if (year || time) ++tokens;
        i = end;
    }
    return tokens;
}

bool holdsDateToken(std::string_view text) {
    return dateTokenCount(text) > 0;
}

bool endsSentence(std::string_view text) {
    if (text.empty()) return false;
    const char last = text.back();
    // "p.m." ends a time, not a sentence.
    if (last == '.' && text.size() >= 4 && (text.ends_with("a.m.") || text.ends_with("p.m.")))
        return false;
    return last == '.' || last == '!' || last == '?';
}

template <std::size_t N>
bool opensWith(std::string_view text, const std::string_view (&openings)[N]) {
    return std::any_of(std::begin(openings), std::end(openings),
                       [&](std::string_view opening) { return text.starts_with(opening); });
}

bool holdsDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), isDigit);
}

bool holdsAny(std::string_view text, const auto& words) {
    return std::any_of(std::begin(words), std::end(words), [&](std::string_view word) {
        return text.find(word) != std::string_view::npos;
    });
}

bool namesByline(std::string_view text, const std::vector<std::string>& bylines) {
    return std::any_of(bylines.begin(), bylines.end(), [&](const std::string& name) {
        return name.size() >= 3 && text.find(name) != std::string_view::npos;
    });
}

enum class Edge : std::uint8_t { top, bottom };

bool isBylineLine(std::string_view text, const std::vector<std::string>& bylines) {
    if (text.size() > kLongestBylineLine) return false;
    if (namesByline(text, bylines)) return true;
    if (opensWith(text, kBylineOpenings) && wordCount(text) <= kMostBylineWords &&
        !endsSentence(text))
        return true;
    return opensWith(text, kDateOpenings) && holdsDateToken(text);
}

bool isShortDateLine(std::string_view text) {
    return text.size() <= kLongestDateLine && wordCount(text) <= kMostDateWords &&
           holdsDateToken(text) && !endsSentence(text);
}

bool isReadingTime(std::string_view text) {
    return text.size() <= kLongestDateLine && wordCount(text) <= kMostDateWords &&
           holdsDigit(text) && holdsAny(text, kReadingTimeWords) && !endsSentence(text);
}

// A line over the story stating when it came out and changed. Under the
// story such a line is its own note of where and when it first ran; a block
// of several lines (a title, its subtitle, a copyright) is none.
bool isPublicationLine(std::string_view text, Edge edge) {
    return edge == Edge::top && text.size() <= kLongestDatesLine &&
           text.find('\r') == std::string_view::npos &&
           dateTokenCount(text) >= kLeastDatesLineTokens && !endsSentence(text);
}

// Marks that stand between the steps of a trail, besides ASCII ones ('>',
// '/', '|'), which keys leave out anyway.
constexpr std::string_view kTrailSeparators[] = {"›", "»", "→", "•", "·", "–", "—"};

std::string withoutSeparators(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    while (!text.empty()) {
        const auto separator =
            std::find_if(std::begin(kTrailSeparators), std::end(kTrailSeparators),
                         [&](std::string_view mark) { return text.starts_with(mark); });
        if (separator == std::end(kTrailSeparators)) {
            kept += text.front();
            text.remove_prefix(1);
        } else {
            kept += ' ';
            text.remove_prefix(separator->size());
        }
    }
    return kept;
}

// The text of runs outside links, and how many links they hold.
void splitLinks(const Runs& runs, bool inLink, std::string& unlinked, std::size_t& links) {
    for (const Inline& run : runs) {
        if (run.kind == InlineKind::text && !inLink) unlinked += run.text;
        if (run.kind == InlineKind::link) ++links;
        splitLinks(run.children(), inLink || run.kind == InlineKind::link, unlinked, links);
    }
}

// Links to the sections the article stands in, then its headline ("Blog ›
// Insights › The headline"): where the page is, not what it says. Its words
// outside the links, last in the line, are the headline's (give or take
// the site's name that a headline read from the page's title holds).
bool isBreadcrumbTrail(const Block& block, std::string_view text, std::string_view headline,
                       Edge edge) {
    if (edge != Edge::top || headline.empty()) return false;
    std::string unlinked;
    std::size_t links = 0;
    splitLinks(block.runs, false, unlinked, links);
    const std::string unlinkedKey = titleKey(withoutSeparators(unlinked));
    const std::string key = titleKey(withoutSeparators(text));
    return links > 0 && key.size() > unlinkedKey.size() && key.ends_with(unlinkedKey) &&
           headingRepeatsTitle(unlinkedKey, titleKey(headline));
}

bool isAboutTheArticle(const Block& block, const Article& article, Edge edge) {
    if (block.kind != BlockKind::paragraph) return false;
    std::string text;
    appendPlain(block.runs, text);
    return isBylineLine(text, article.bylines) || isShortDateLine(text) || isReadingTime(text) ||
           isPublicationLine(text, edge) || isBreadcrumbTrail(block, text, article.headline, edge);
}

bool isAdvertisementLabel(const Block& block) {
    if (block.kind != BlockKind::paragraph) return false;
    std::string text;
    appendPlain(block.runs, text);
    if (text.size() > kLongestAdvertisementLabel) return false;
    const std::string label = ascii::toLower(text);
    return std::any_of(std::begin(kAdvertisementLabels), std::end(kAdvertisementLabels),
                       [&](std::string_view known) { return label == known; });
}

}  // namespace

void dropAdvertisementLabels(std::vector<Block>& blocks) {
    std::erase_if(blocks, isAdvertisementLabel);
}

void trimEdges(std::vector<Block>& blocks, const Article& article) {
    std::vector<bool> drop(blocks.size(), false);
    for (std::size_t i = 0; i < blocks.size() && i < kTopBlocks; ++i)
        drop[i] = isAboutTheArticle(blocks[i], article, Edge::top);
    for (std::size_t k = 0; k < kBottomBlocks && k < blocks.size(); ++k) {
        const std::size_t i = blocks.size() - 1 - k;
        drop[i] = drop[i] || isAboutTheArticle(blocks[i], article, Edge::bottom);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (drop[i]) continue;
        if (kept != i) blocks[kept] = std::move(blocks[i]);
        ++kept;
    }
    blocks.resize(kept);
}

}  // namespace bm
