#pragma once

#include <cstddef>
#include <string_view>

namespace bm {

// How much reading a piece of text holds. Blanks count nothing; a Chinese,
// Japanese or Korean character counts two, as it carries about what a short
// word does; punctuation that ends or splits sentences is counted apart, a
// sign of prose rather than labels.
struct TextMeasure {
    float characters = 0;
    float punctuation = 0;
    // Blanks between words, and the characters of scripts written without
    // them: prose has them, code or data spilled into the page lacks them.
    float spacing = 0;
};

TextMeasure measureText(std::string_view utf8);

// Whether a text, given in pieces, reads like some human language rather
// than the bytes of a binary file: enough blanks between words (or a script
// written without them), and few control or replacement characters.
class LanguageMeasure {
public:
    void add(std::string_view utf8);
    bool looksLikeLanguage() const;

private:
    std::size_t m_all = 0;
    std::size_t m_spacing = 0;
    std::size_t m_broken = 0;
};

bool looksLikeLanguage(std::string_view utf8);

}  // namespace bm
