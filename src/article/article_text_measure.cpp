#include "article/article_text_measure.h"

#include <cstdint>

namespace bm {

namespace {

// Texts shorter than this many characters are not judged on their blanks.
constexpr std::size_t kShortestJudged = 40;

// The code point starting at text[i], and its length; a broken sequence
// reads as U+FFFD of one byte.
char32_t decodeAt(std::string_view text, std::size_t i, std::size_t& length) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[i + k]); };
    const std::uint8_t lead = byte(0);
    length = 1;
    if (lead < 0x80) return lead;
    const std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + extra >= text.size()) return 0xFFFD;
    char32_t point = lead & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        if ((byte(k) & 0xC0) != 0x80) return 0xFFFD;
        point = (point << 6) | (byte(k) & 0x3F);
    }
    length = extra + 1;
    return point;
}

bool isBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0xA0 ||
           c == 0x3000 || (c >= 0x2000 && c <= 0x200B);
}

bool isEastAsian(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Scripts written without blanks between words: Chinese, Japanese, Thai,
// Lao, Tibetan, Burmese, Khmer.
bool isUnspaced(char32_t c) {
    return isEastAsian(c) || (c >= 0x0E00 && c <= 0x109F) || (c >= 0x1780 && c <= 0x17FF);
}

bool isSentencePunctuation(char32_t c) {
    return c == ',' || c == '.' || c == ';' || c == '!' || c == '?' || c == 0x3001 || c == 0x3002 ||
           c == 0xFF0C || c == 0xFF01 || c == 0xFF1F || c == 0xFF1B || c == 0x060C || c == 0x061F;
}

template <typename Visit>
void forEachCodePoint(std::string_view text, Visit&& visit) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Plain ASCII is nearly all of it: decode only the rest.
        if (static_cast<std::uint8_t>(text[i]) < 0x80) {
            visit(static_cast<char32_t>(text[i]));
            ++i;
            continue;
        }
        std::size_t length = 1;
        visit(decodeAt(text, i, length));
        i += length;
    }
}

}  // namespace

TextMeasure measureText(std::string_view utf8) {
    TextMeasure measure;
    forEachCodePoint(utf8, [&](char32_t c) {
        if (isBlank(c)) {
            measure.spacing += 1;
            return;
        }
        if (c >= 0x0E00 && isUnspaced(c)) measure.spacing += 1;
        measure.characters += isEastAsian(c) ? 2 : 1;
        if (isSentencePunctuation(c)) measure.punctuation += 1;
    });
    return measure;
}

void LanguageMeasure::add(std::string_view utf8) {
    forEachCodePoint(utf8, [&](char32_t c) {
        ++m_all;
        if (isBlank(c) || isUnspaced(c)) ++m_spacing;
        if (c == 0xFFFD || (c < 0x20 && c != '\t' && c != '\n' && c != '\r') ||
            (c >= 0x7F && c < 0xA0))
            ++m_broken;
    });
}

bool LanguageMeasure::looksLikeLanguage() const {
    if (m_all == 0) return false;
    // A word or two need no blanks.
    const bool spaced = m_all < kShortestJudged || m_spacing * 20 >= m_all;
    return spaced && m_broken * 20 < m_all;
}

bool looksLikeLanguage(std::string_view utf8) {
    LanguageMeasure measure;
    measure.add(utf8);
    return measure.looksLikeLanguage();
}

}  // namespace bm
