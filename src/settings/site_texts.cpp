/*
 * Checks a catalogue site's name, index URL and news mask before they join the catalogue, and
 * turns any text into one printable line for messages. siteTextProblem runs fieldProblem on each
 * field, and oneLineText uses the same isControl test to choose which bytes to escape.
 */
#include "settings/site_texts.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace bm {

namespace {

// C0 controls 0x00 to 0x1F and DEL count; bytes from 0x80 up, which make UTF-8 sequences, pass.
bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

// Characters of UTF-8 text: every byte that does not continue a sequence.
std::size_t characterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    }));
}

std::optional<std::string> fieldProblem(const std::string& text, const char* field,
                                        std::size_t longest) {
    // Length is checked first, so a text both too long and holding a tab is reported as too long.
    if (characterCount(text) > longest)
        return std::string(field) + " may not be longer than " + std::to_string(longest) +
               " characters.";
    if (std::any_of(text.begin(), text.end(), isControl))
        return std::string(field) +
               " may not hold a tab, a line break or another control character.";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> siteTextProblem(const SiteEntry& site) {
    // The first problem in field order wins: a bad name is reported and a bad URL behind it is
    // not.
    const std::array<std::optional<std::string>, 3> problems = {
        fieldProblem(site.name, "The shortcut name", kSiteNameMaxCharacters),
        fieldProblem(site.indexUrl, "The site index URL", kSiteAddressMaxCharacters),
        fieldProblem(site.newsMask, "The news mask", kSiteAddressMaxCharacters)};
    for (const auto& problem : problems)
        if (problem) return problem;
    return std::nullopt;
}

std::string oneLineText(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        if (!isControl(c)) {
            line += c;
        } else if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\t') {
            line += "\\t";
        } else {
            // DEL comes out as \x7F; the buffer holds those four characters and the terminator.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
            line += escaped;
        }
    }
    return line;
}

}  // namespace bm
