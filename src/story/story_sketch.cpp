/*
 * Packs a sketch into 34 characters of a 64-letter alphabet: the count code as two 6-bit digits,
 * then one digit per bin. fromText reverses this. The constructor stores the shingle count as a
 * rounded log, with 0 kept to mean too short.
 */
#include "story/story_sketch.h"

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

// The count is kept as 64 * log2(count): a step of 1.1 %, in 12 bits.
constexpr double kCodeSteps = 64.0;
constexpr double kMostCode = 4095.0;

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
static_assert(kAlphabet.size() == StorySketch::kValues, "one character a bin");

int digitOf(char c) {
    const std::size_t at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

StorySketch::StorySketch(std::size_t shingleCount, bool tooShort,
                         const std::array<std::uint8_t, kBins>& values) {
    for (std::size_t bin = 0; bin < kBins; ++bin)
        m_values[bin] = static_cast<std::uint8_t>(values[bin] % kValues);
    // A text that is too short keeps its bin values but leaves the code at 0.
    if (tooShort) return;
    // Clamping to at least 1 keeps 0 free to mean too short, and 4095 fits 12 bits. For example,
    // 1000 shingles give round(64 * 9.966) = 638, which decodes to about 1002.
    const double code = std::round(kCodeSteps * std::log2(std::max<double>(shingleCount, 2)));
    m_countCode = static_cast<std::uint16_t>(std::clamp(code, 1.0, kMostCode));
}

double StorySketch::shingleCount() const {
    return tooShort() ? 0.0 : std::exp2(m_countCode / kCodeSteps);
}

std::string StorySketch::text() const {
    std::string text;
    text.reserve(kTextLength);
    // The high 6 bits come first and then the low 6 bits; a code of at most 4095 keeps both
    // indices below 64.
    text += kAlphabet[m_countCode >> 6];
    text += kAlphabet[m_countCode & 63];
    for (const std::uint8_t value : m_values) text += kAlphabet[value];
    return text;
}

std::optional<StorySketch> StorySketch::fromText(std::string_view text) {
    if (text.size() != kTextLength) return std::nullopt;
    std::array<int, kTextLength> digits;
    for (std::size_t at = 0; at < kTextLength; ++at) {
        digits[at] = digitOf(text[at]);
        if (digits[at] < 0) return std::nullopt;
    }
    StorySketch sketch;
    // A decoded code of 0 reads as too short. The bin digits are already below 64, so they need no
    // reduction.
    sketch.m_countCode = static_cast<std::uint16_t>(digits[0] << 6 | digits[1]);
    for (std::size_t bin = 0; bin < kBins; ++bin)
        sketch.m_values[bin] = static_cast<std::uint8_t>(digits[2 + bin]);
    return sketch;
}

}  // namespace bm
