#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bm::ascii {

inline char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
inline bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool isAlnum(char c) {
    return isLetter(c) || isDigit(c);
}
inline bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Space, tab, line feed, form feed and carriage return: what HTML counts as blank.
inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Space or tab: the blanks that may pad a value on a line of a data file.
inline bool isSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

// text without the blanks at either end.
inline std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Blanks collapsed to one space, none at either end: what a browser makes
// of a title.
std::string collapseBlanks(std::string_view text);

// text in ASCII lower case; other bytes unchanged.
std::string toLower(std::string_view text);

// True when text starts with prefix, ASCII letter case ignored.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);

// First position at or after from where needle stands in haystack, ASCII letter
// case ignored; npos when there is none. An empty needle is found at from.
std::size_t findIgnoringCase(std::string_view haystack, std::string_view needle,
                             std::size_t from = 0);

}  // namespace bm::ascii
