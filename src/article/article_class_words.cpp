#include "article/article_class_words.h"

#include <string>

namespace bm {

namespace {

// Parts of words that name chrome wherever they appear ("sharebar",
// "commentlist", "sidebar-1").
constexpr std::string_view kChromeParts[] = {
    "comment",    "sidebar", "related",    "social",  "share",     "footer",     "breadcrumb",
    "newsletter", "subscri", "promo",      "sponsor", "gallery",   "cookie",     "popup",
    "masthead",   "advert",  "navigation", "navbar",  "menu",      "recommend",  "trending",
    "outbrain",   "taboola", "disqus",     "signup",  "paywall",   "pagination", "pager",
    "toolbar",    "byline",  "nocontent",  "banner",  "copyright", "dropdown",   "carousel"};

// Short words that name chrome only as whole words ("ad" is not "shadow").
constexpr std::string_view kChromeWords[] = {
    "ad",      "ads",    "adv",     "nav",    "tags",  "meta",     "print",
    "skip",    "rss",    "foot",    "header", "aside", "rail",     "popular",
    "login",   "signin", "author",  "bio",    "tools", "links",    "modal",
    "overlay", "teaser", "teasers", "follow", "email", "dateline", "credits"};

// A name with "hidden" hides the element when the word stands alone or
// opens the name ("hidden", "hidden-xs", "elementor-hidden-desktop"); last
// in a longer name it tells what of the element is hidden, or until when
// ("field--label-hidden", "overflow-hidden", "lazy-hidden").
constexpr std::string_view kHiddenWord = "hidden";

constexpr std::string_view kContentParts[] = {"article", "content", "story", "entry", "post",
                                              "blog",    "prose",   "text",  "main"};

constexpr std::string_view kContentWords[] = {"body"};

// Words that turn a following chrome word into a flag of the wrapper.
constexpr std::string_view kFlagWords[] = {"has", "no", "with", "without"};

template <std::size_t N>
bool isWord(std::string_view word, const std::string_view (&words)[N]) {
    for (std::string_view candidate : words)
        if (word == candidate) return true;
    return false;
}

template <std::size_t N>
bool hasPart(std::string_view word, const std::string_view (&parts)[N]) {
    for (std::string_view part : parts)
        if (word.find(part) != std::string_view::npos) return true;
    return false;
}

bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

// Calls take(word) for each lower-case word: runs of letters and digits,
// split where a lower-case letter meets an upper-case one ("relatedLinks").
template <typename Take>
void forEachWord(std::string_view text, Take&& take) {
    std::string word;
    char previous = ' ';
    for (char c : text) {
        const bool splitCamel = isUpper(c) && previous >= 'a' && previous <= 'z';
        if (!isAsciiAlnum(c) || splitCamel) {
            if (!word.empty()) take(std::string_view(word));
            word.clear();
        }
        if (isAsciiAlnum(c)) word += isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
        previous = c;
    }
    if (!word.empty()) take(std::string_view(word));
}

// Whether a name (no blanks) hides its element.
bool nameHides(std::string_view name) {
    std::size_t words = 0;
    bool hiddenLast = false;
    bool hides = false;
    forEachWord(name, [&](std::string_view word) {
        if (hiddenLast) hides = true;  // a word follows it
        hiddenLast = word == kHiddenWord;
        ++words;
    });
    return hides || (hiddenLast && words == 1);
}

// Whether one of the blank-separated names hides its element.
bool namesHiddenElement(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(" \t\n", start);
        if (end == std::string_view::npos) end = text.size();
        if (nameHides(text.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

Evidence classWordEvidence(std::string_view classAndId) {
    bool chrome = namesHiddenElement(classAndId);
    bool content = false;
    bool flagged = false;
    forEachWord(classAndId, [&](std::string_view word) {
        if (!flagged && (isWord(word, kChromeWords) || hasPart(word, kChromeParts)))
            chrome = true;
        else if (isWord(word, kContentWords) || hasPart(word, kContentParts))
            content = true;
        flagged = isWord(word, kFlagWords);
    });
    if (chrome) return Evidence::boilerplate;
    return content ? Evidence::content : Evidence::neutral;
}

}  // namespace bm
