#include "text/entities.h"

#include "text/ascii.h"

namespace bm {
namespace {

// Longer than every name HTML defines; a longer run of letters is no reference.
constexpr std::size_t kMaxNameLength = 32;
constexpr unsigned long kPastLastCodePoint = 0x110000;

struct NamedCharacter {
    std::string_view name;
    std::string_view text;
};

constexpr NamedCharacter kNamed[] = {
    {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "},
};

std::size_t decodeNamed(std::string_view text, std::size_t pos, std::string& out) {
    const std::size_t begin = pos + 1;
    if (begin >= text.size() || !ascii::isLetter(text[begin])) return 0;
    std::size_t end = begin;
    while (end < text.size() && end - begin <= kMaxNameLength && ascii::isAlnum(text[end])) ++end;
    if (end >= text.size() || text[end] != ';' || end - begin > kMaxNameLength) return 0;
    const std::string_view name = text.substr(begin, end - begin);
    for (const auto& named : kNamed) {
        if (named.name == name) {
            out += named.text;
            break;
        }
    }
    return end + 1 - pos;
}

std::size_t decodeNumeric(std::string_view text, std::size_t pos, std::string& out) {
    std::size_t i = pos + 2;  // past "&#"
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const std::size_t digitsBegin = i;
    unsigned long value = 0;
    for (; i < text.size() && (hex ? ascii::isHexDigit(text[i]) : ascii::isDigit(text[i])); ++i) {
        const char c = text[i];
        const unsigned long digit = ascii::isDigit(c) ? c - '0' : ascii::lower(c) - 'a' + 10;
        // Saturate: any value past the last code point is invalid alike.
        value = value >= kPastLastCodePoint ? value : value * (hex ? 16 : 10) + digit;
    }
    if (i == digitsBegin || i >= text.size() || text[i] != ';') return 0;
    appendUtf8(out, value);
    return i + 1 - pos;
}

}  // namespace

std::size_t decodeReference(std::string_view text, std::size_t pos, std::string& out) {
    if (pos + 1 < text.size() && text[pos + 1] == '#') return decodeNumeric(text, pos, out);
    return decodeNamed(text, pos, out);
}

void appendUtf8(std::string& out, unsigned long codePoint) {
    const auto byte = [](unsigned long v) { return static_cast<char>(v & 0xFF); };
    if (codePoint == 0 || codePoint >= kPastLastCodePoint) return;
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return;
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
