#include "epub/xml_text.h"

#include <array>

namespace bm::epub {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct Decoded {
    char32_t codePoint = 0;
    std::size_t length = 1;  // bytes taken, also when invalid
    bool valid = false;
};

// The sequence at text[pos]; when it is invalid, length covers its maximal
// valid prefix (at least one byte), so one U+FFFD stands for it.
Decoded decodeAt(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) return {lead, 1, true};
    std::size_t trailing = 0;
    char32_t codePoint = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        codePoint = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // overlong
        high = lead == 0xED ? 0x9F : 0xBF;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        codePoint = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;   // overlong
        high = lead == 0xF4 ? 0x8F : 0xBF;  // past U+10FFFF
    } else {
        return {};
    }
    for (std::size_t i = 1; i <= trailing; ++i) {
        if (pos + i >= text.size()) return {0, i, false};
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if (next < low || next > high) return {0, i, false};
        low = 0x80;
        high = 0xBF;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return {codePoint, trailing + 1, true};
}

bool isWanted(char32_t c) {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    if (c >= 0x7F && c <= 0x9F) return false;
    if (c >= 0xFDD0 && c <= 0xFDEF) return false;
    return (c & 0xFFFE) != 0xFFFE;
}

// 1 for the blanks: space, tab, CR, LF.
constexpr std::array<unsigned char, 256> kBlankBytes = [] {
    std::array<unsigned char, 256> blanks{};
    for (const unsigned char c : {' ', '\t', '\n', '\r'}) blanks[c] = 1;
    return blanks;
}();

// 1 for the characters written as references.
constexpr std::array<unsigned char, 256> kMarkupBytes = [] {
    std::array<unsigned char, 256> markup{};
    for (const unsigned char c : {'&', '<', '>', '"', '\''}) markup[c] = 1;
    return markup;
}();

const char* referenceFor(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\'':
            return "&apos;";
        default:
            return nullptr;
    }
}

}  // namespace

std::string cleanText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t keptFrom = 0;  // start of the run of good text not yet copied
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[pos]);
        if (byte >= 0x20 && byte < 0x7F) {  // most of any text
            ++pos;
            continue;
        }
        const Decoded decoded = decodeAt(bytes, pos);
        if (decoded.valid && isWanted(decoded.codePoint)) {
            pos += decoded.length;
            continue;
        }
        out.append(bytes.substr(keptFrom, pos - keptFrom));
        if (!decoded.valid) out += kReplacement;
        pos += decoded.length;
        keptFrom = pos;
    }
    out.append(bytes.substr(keptFrom));
    return out;
}

void collapseBlanks(std::string_view text, std::string& out) {
    // Every byte of every article comes through here, so the loop has no
    // branch on the text (a word's end is a branch no predictor guesses).
    out.resize(text.size());
    char* const begin = out.data();
    char* write = begin;
    unsigned afterBlank = 1;  // drops blanks at the start
    for (const char c : text) {
        const unsigned blank = kBlankBytes[static_cast<unsigned char>(c)];
        const auto mask = static_cast<char>(-static_cast<int>(blank));
        *write = static_cast<char>((c & ~mask) | (' ' & mask));
        write += 1 - (blank & afterBlank);
        afterBlank = blank;
    }
    if (write != begin && write[-1] == ' ') --write;
    out.resize(static_cast<std::size_t>(write - begin));
}

std::string collapseBlanks(std::string_view text) {
    std::string out;
    collapseBlanks(text, out);
    return out;
}

std::string singleLine(std::string_view bytes) {
    return collapseBlanks(cleanText(bytes));
}

void appendEscaped(std::string& out, std::string_view cleanText) {
    const char* run = cleanText.data();
    const char* const end = run + cleanText.size();
    for (const char* p = run; p < end; ++p) {
        if (kMarkupBytes[static_cast<unsigned char>(*p)] == 0) continue;
        out.append(run, p);
        out += referenceFor(*p);
        run = p + 1;
    }
    out.append(run, end);
}

std::string escaped(std::string_view cleanText) {
    std::string out;
    out.reserve(cleanText.size());
    appendEscaped(out, cleanText);
    return out;
}

}  // namespace bm::epub
