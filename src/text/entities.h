#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bm {

// Where a reference stands. In an attribute value HTML leaves a legacy name
// (one without ";", as "&copy") alone when a letter, a digit or "=" follows
// it, so that an address such as "?a=1&copy=2" keeps its parameter.
enum class ReferencePlace { text, attributeValue };

// A character reference as HTML reads it: "&name;", one of the legacy names
// without ";" ("&eacute", the longest that fits), "&#digits" or "&#xhex",
// the ";" after a number being optional.
struct CharacterReference {
    // Its bytes from the "&"; 0 when no reference starts there.
    std::size_t length = 0;
    // What it stands for: one character, or two for a few names.
    char32_t first = 0;
    char32_t second = 0;
    // Closed by ";", which older parsers require.
    bool terminated = false;
    // A number standing for another character: windows-1252's for 128 to
    // 159, U+FFFD for 0, surrogates and values past U+10FFFF.
    bool remapped = false;
    // A name HTML 4 (or XML) gave the same character: one that parsers
    // older than HTML5 know.
    bool knownBeforeHtml5 = false;
};

// The reference that starts at text[pos] (an "&").
CharacterReference readReference(std::string_view text, std::size_t pos,
                                 ReferencePlace place = ReferencePlace::text);

// Appends what the reference at text[pos] stands for to out and returns its
// length; returns 0 and appends nothing where no reference starts, so an
// unknown name ("&bogus;") stays text.
std::size_t decodeReference(std::string_view text, std::size_t pos, std::string& out,
                            ReferencePlace place = ReferencePlace::text);

// text with every reference in it decoded, as HTML decodes a text or an
// attribute value.
std::string decodeReferences(std::string_view text, ReferencePlace place = ReferencePlace::text);

// Appends the UTF-8 bytes of codePoint; nothing for surrogates, 0 or values past U+10FFFF.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace bm
