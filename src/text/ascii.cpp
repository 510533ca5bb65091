/*
 * Byte-level ASCII helpers for page text: collapsing blanks, lower-casing, and case-blind prefix
 * and substring search. Bytes outside ASCII are never changed and only ever match themselves;
 * findIgnoringCase is built on startsWithIgnoringCase.
 */
#include "text/ascii.h"

namespace bm::ascii {

std::string collapseBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool blank = false;
    for (const char c : text) {
        if (isBlank(c)) {
            // A blank only marks a space as pending, and only once text has been written, so
            // leading blanks vanish; the flag is read only before a later non-blank, so trailing
            // blanks vanish too: "  a \n b " gives "a b".
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::string toLower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = lower(c);
    return lowered;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lower(text[i]) != lower(prefix[i])) return false;
    }
    return true;
}

std::size_t findIgnoringCase(std::string_view haystack, std::string_view needle, std::size_t from) {
    if (from > haystack.size()) return std::string_view::npos;
    if (needle.empty()) return from;
    if (needle.size() > haystack.size()) return std::string_view::npos;
    const char first = lower(needle.front());
    const std::string_view rest = needle.substr(1);
    // The check above ensures the needle fits, so this cannot wrap below zero; it is the last
    // position where a match can start.
    const std::size_t last = haystack.size() - needle.size();
    // A mismatch almost always shows at the first or second byte, so this stays
    // linear in practice for the short needles the page procedures use.
    for (std::size_t i = from; i <= last; ++i) {
        // The first byte is compared alone as a cheap filter, then the rest from i + 1.
        if (lower(haystack[i]) == first && startsWithIgnoringCase(haystack.substr(i + 1), rest)) {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace bm::ascii
