/*
 * Decodes HTML character references and writes what they stand for as UTF-8. readReference picks
 * the numeric or the named reading from the character after "&". The numeric reading saturates
 * large values and maps them through HTML's number rules. The named reading tries an exact
 * ";"-closed name first, then the longest legacy name. decodeReference appends the result through
 * appendUtf8. decodeReferences scans for each "&", copies the text between references, and keeps a
 * lone "&" wherever nothing decodes.
 */
#include "text/entities.h"

#include <algorithm>
#include <cstdint>

#include "text/ascii.h"
#include "text/named_references.h"

namespace bm {
namespace {

// The longest name HTML defines, "CounterClockwiseContourIntegral;": a
// longer run of letters and digits is no name, so the search stops there.
constexpr std::size_t kLongestName = 32;
constexpr std::uint32_t kPastLastCodePoint = 0x110000;
constexpr char32_t kReplacementCodePoint = 0xFFFD;

// HTML reads &#128; to &#159; as the windows-1252 characters old pages
// meant by them; the five bytes windows-1252 leaves unused stay themselves.
constexpr std::uint32_t kFirstWindows1252 = 0x80;
constexpr char32_t kWindows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

bool isSurrogate(std::uint32_t value) {
    return value >= 0xD800 && value <= 0xDFFF;
}

// The character HTML reads the number value as.
char32_t characterOfNumber(std::uint32_t value) {
    // Zero, surrogates and values past U+10FFFF all become U+FFFD, so "&#0;" and "&#xD800;" read
    // alike.
    if (value == 0 || value >= kPastLastCodePoint || isSurrogate(value))
        return kReplacementCodePoint;
    // Only 128 to 159 go through the table: "&#150;" takes kWindows1252[22], while 127 and 160
    // pass through unchanged.
    if (value >= kFirstWindows1252 && value < kFirstWindows1252 + 32)
        return kWindows1252[value - kFirstWindows1252];
    return value;
}

unsigned digitValue(char c) {
    // Only called on characters the caller has already checked as digits or hex digits, so a
    // letter here is a-f or A-F and lowering it gives 10 to 15.
    return ascii::isDigit(c) ? c - '0' : ascii::lower(c) - 'a' + 10;
}

CharacterReference readNumeric(std::string_view text, std::size_t pos) {
    // Example "&#x41;": hex, digits "41" give 65, the ";" closes it, and the length is 6 counted
    // from the "&".
    std::size_t i = pos + 2;  // past "&#"
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const std::size_t digitsBegin = i;
    std::uint32_t value = 0;
    // value is below 0x110000 before each step, so value * 16 + 15 always fits in 32 bits however
    // many digits follow.
    for (; i < text.size() && (hex ? ascii::isHexDigit(text[i]) : ascii::isDigit(text[i])); ++i) {
        // Saturate: any value past the last code point reads alike.
        if (value < kPastLastCodePoint) value = value * (hex ? 16 : 10) + digitValue(text[i]);
    }
    // "&#;" or "&#x;" has no digits and is no reference: length 0.
    if (i == digitsBegin) return {};
    CharacterReference reference;
    reference.terminated = i < text.size() && text[i] == ';';
    reference.length = i + (reference.terminated ? 1 : 0) - pos;
    reference.first = characterOfNumber(value);
    // 65 keeps its value and is not remapped; 150 and 0 are.
    reference.remapped = reference.first != value;
    return reference;
}

CharacterReference fromEntry(const NamedReference& entry, std::size_t length) {
    CharacterReference reference;
    reference.length = length;
    reference.first = entry.first;
    reference.second = entry.second;
    // Whether the reference is terminated comes from the table's name, since a legacy match stops
    // before any ";".
    reference.terminated = entry.name.back() == ';';
    reference.knownBeforeHtml5 = entry.knownBeforeHtml5;
    return reference;
}

CharacterReference readNamed(std::string_view text, std::size_t pos, ReferencePlace place) {
    const std::size_t begin = pos + 1;
    // The run of letters and digits after "&" is capped at kLongestName, and an empty run is no
    // reference.
    std::size_t end = begin;
    while (end < text.size() && end - begin < kLongestName && ascii::isAlnum(text[end])) ++end;
    if (end == begin) return {};
    // A ";"-closed name is looked up whole first, so "&amp;" yields its entry with length 5.
    if (end < text.size() && text[end] == ';') {
        if (const NamedReference* entry = findNamedReference(text.substr(begin, end + 1 - begin)))
            return fromEntry(*entry, end + 1 - pos);
    }
    // Otherwise the longest legacy name that starts the run is used, and the rest of the run stays
    // as text.
    const NamedReference* legacy = longestLegacyName(text.substr(begin, end - begin));
    if (!legacy) return {};
    const std::size_t after = begin + legacy->name.size();
    // joined checks the character right after the matched legacy name: in "&copy=2" it is "=".
    const bool joined = after < text.size() && (ascii::isAlnum(text[after]) || text[after] == '=');
    // In text "&copy=2" still decodes and "=2" stays; only in an attribute value is the whole
    // reference left as written.
    if (place == ReferencePlace::attributeValue && joined) return {};
    return fromEntry(*legacy, after - pos);
}

}  // namespace

CharacterReference readReference(std::string_view text, std::size_t pos, ReferencePlace place) {
    if (pos + 1 < text.size() && text[pos + 1] == '#') return readNumeric(text, pos);
    return readNamed(text, pos, place);
}

std::size_t decodeReference(std::string_view text, std::size_t pos, std::string& out,
                            ReferencePlace place) {
    // A zero length means no reference starts here, and out is left untouched.
    const CharacterReference reference = readReference(text, pos, place);
    if (reference.length == 0) return 0;
    // Most references stand for ASCII ("&amp;", "&quot;").
    if (reference.first < 0x80 && reference.second == 0) {
        out += static_cast<char>(reference.first);
    } else {
        appendUtf8(out, reference.first);
        // second is non-zero only for the few names that stand for two characters.
        if (reference.second != 0) appendUtf8(out, reference.second);
    }
    return reference.length;
}

std::string decodeReferences(std::string_view text, ReferencePlace place) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        // min turns npos into the end of text, so the last plain run is copied too.
        const std::size_t ampersand = std::min(text.find('&', pos), text.size());
        out.append(text, pos, ampersand - pos);
        pos = ampersand;
        if (pos == text.size()) break;
        const std::size_t used = decodeReference(text, pos, out, place);
        // A failed "&" is copied and the scan resumes one character later, so "&&amp;" gives "&&".
        if (used == 0) out += '&';
        pos += used == 0 ? 1 : used;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t codePoint) {
    const auto byte = [](char32_t v) { return static_cast<char>(v & 0xFF); };
    // These are the same values characterOfNumber replaces, but here they are dropped rather than
    // replaced.
    if (codePoint == 0 || codePoint >= kPastLastCodePoint || isSurrogate(codePoint)) return;
    // Example U+00E9 takes the two-byte branch: 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9.
    if (codePoint < 0x80) {
        out += byte(codePoint);
    } else if (codePoint < 0x800) {
        out += byte(0xC0 | (codePoint >> 6));
        out += byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += byte(0xE0 | (codePoint >> 12));
        out += byte(0x80 | ((codePoint >> 6) & 0x3F));
        out += byte(0x80 | (codePoint & 0x3F));
    } else {
        out += byte(0xF0 | (codePoint >> 18));
        out += byte(0x80 | ((codePoint >> 12) & 0x3F));
        out += byte(0x80 | ((codePoint >> 6) & 0x3F));
        out += byte(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace bm
