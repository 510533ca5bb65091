/*
 * Checks a language tag's shape by splitting it at dashes and walking the subtags in the grammar's
 * fixed order: language, up to three extlangs, script, region, variants, extensions, then private
 * use. isWellFormedLanguageTag checks the first subtag and hands the index of the next to
 * restIsWellFormed. That function advances one shared index through each optional part and
 * succeeds only if the index ends exactly at the last subtag. A tag made only of private use
 * ("x-...") is walked from index 0, so the same loop handles it.
 */
#include "epub/language_tag.h"

#include <vector>

#include "text/ascii.h"

namespace bm::epub {
namespace {

// Always returns at least one subtag. An empty tag gives one empty subtag, and a trailing dash
// gives an empty last one; no test accepts an empty subtag, so both tags are refused. When dash is
// npos, substr takes the rest of the tag.
std::vector<std::string_view> subtagsOf(std::string_view tag) {
    std::vector<std::string_view> subtags;
    std::size_t start = 0;
    while (true) {
        const std::size_t dash = tag.find('-', start);
        subtags.push_back(tag.substr(start, dash - start));
        if (dash == std::string_view::npos) return subtags;
        start = dash + 1;
    }
}

// Empty text is false, so an empty subtag never passes any of the tests built on this.
bool allOf(std::string_view text, bool (*test)(char)) {
    for (const char c : text) {
        if (!test(c)) return false;
    }
    return !text.empty();
}

bool isAlpha(std::string_view s) {
    return allOf(s, ascii::isLetter);
}
bool isDigits(std::string_view s) {
    return allOf(s, ascii::isDigit);
}
bool isAlnum(std::string_view s) {
    return allOf(s, ascii::isAlnum);
}

// A variant is 5 to 8 alphanumerics ("rozaj") or 4 that start with a digit ("1996").
bool isVariant(std::string_view s) {
    return isAlnum(s) && (s.size() >= 5 ? s.size() <= 8 : s.size() == 4 && ascii::isDigit(s[0]));
}

bool isPrivateUseMark(std::string_view s) {
    return s == "x" || s == "X";
}

// Walks the subtags that may follow the language: each part is optional,
// in this order.
bool restIsWellFormed(const std::vector<std::string_view>& subtags, std::size_t i) {
    const std::size_t n = subtags.size();
    // Extlangs may follow only a 2- or 3-letter language; "zh-yue" takes "yue" as an extlang, but
    // an 8-letter language skips this step.
    if (subtags[0].size() <= 3) {
        for (int extlang = 0; extlang < 3 && i < n && isAlpha(subtags[i]) && subtags[i].size() == 3;
             ++extlang)
            ++i;
    }
    if (i < n && isAlpha(subtags[i]) && subtags[i].size() == 4) ++i;  // script
    if (i < n && ((isAlpha(subtags[i]) && subtags[i].size() == 2) ||
                  (isDigits(subtags[i]) && subtags[i].size() == 3)))
        ++i;  // region
    while (i < n && isVariant(subtags[i])) ++i;
    // Each singleton other than x opens an extension whose subtags are 2 to 8 alphanumerics:
    // "a-bc" passes, while "a-b" and a final "a" are refused.
    while (i < n && subtags[i].size() == 1 && isAlnum(subtags[i]) &&
           !isPrivateUseMark(subtags[i])) {
        const std::size_t first = ++i;  // an extension needs at least one subtag
        while (i < n && isAlnum(subtags[i]) && subtags[i].size() >= 2 && subtags[i].size() <= 8)
            ++i;
        if (i == first) return false;
    }
    // Private-use subtags may be 1 to 8 characters long, so "x-a" passes.
    if (i < n && isPrivateUseMark(subtags[i])) {
        const std::size_t first = ++i;
        while (i < n && isAlnum(subtags[i]) && subtags[i].size() <= 8) ++i;
        if (i == first) return false;
    }
    return i == n;
}

}  // namespace

bool isWellFormedLanguageTag(std::string_view tag) {
    const std::vector<std::string_view> subtags = subtagsOf(tag);
    const std::string_view language = subtags[0];
    if (isPrivateUseMark(language)) return restIsWellFormed(subtags, 0);
    // "i-klingon" stops here because "i" is a single letter.
    if (!isAlpha(language) || language.size() < 2 || language.size() > 8) return false;
    return restIsWellFormed(subtags, 1);
}

}  // namespace bm::epub
