/*
 * Packs a sketch into 33 bytes (the count code first, then the 32 bin values) and writes them as
 * 44 characters of six bits each, four characters for every three bytes; fromText reverses the
 * packing. The shingle count is stored only as a rounded log2 code, so shingleCount() gives back
 * an estimate, not the count that was passed in.
 */
#include "engine/story_sketch.h"

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

// The count is kept as 16 * log2(count): a step of 4.4 %, and counts up to
// about 63,000 shingles in one byte.
constexpr double kCodeSteps = 16.0;
constexpr std::size_t kBytes = 1 + StorySketch::kBins;
static_assert(kBytes * 4 == StorySketch::kTextLength * 3, "33 bytes fill 44 characters");

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int digitOf(char c) {
    const std::size_t at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

StorySketch::StorySketch(std::size_t shingleCount, bool tooShort,
                         const std::array<std::uint8_t, kBins>& values)
    : m_values(values) {
    // A too-short sketch keeps count code 0, which is what tooShort() reads; its bin values are
    // still kept.
    if (tooShort) return;
    // For 1000 shingles: log2 ≈ 9.97, times 16 ≈ 159.4, stored as 159, read back as 2^(159/16) ≈
    // 980. Counts below 2 are raised to 2 (code 16), so a sketch that is not too short never gets
    // code 0; 65,536 or more shingles clamp to 255.
    const double code = std::round(kCodeSteps * std::log2(std::max<double>(shingleCount, 2)));
    m_countCode = static_cast<std::uint8_t>(std::clamp(code, 1.0, 255.0));
}

double StorySketch::shingleCount() const {
    return tooShort() ? 0.0 : std::exp2(m_countCode / kCodeSteps);
}

std::string StorySketch::text() const {
    std::array<std::uint8_t, kBytes> bytes;
    bytes[0] = m_countCode;
    std::copy(m_values.begin(), m_values.end(), bytes.begin() + 1);
    std::string text;
    text.reserve(kTextLength);
    // 33 is a multiple of 3, so at + 2 never runs past the array.
    for (std::size_t at = 0; at < kBytes; at += 3) {
        // The bytes are promoted to int before shifting, so the three of them form one 24-bit
        // group.
        const std::uint32_t group = bytes[at] << 16 | bytes[at + 1] << 8 | bytes[at + 2];
        for (int shift = 18; shift >= 0; shift -= 6) text += kAlphabet[(group >> shift) & 63];
    }
    return text;
}

std::optional<StorySketch> StorySketch::fromText(std::string_view text) {
    // Checking the length first keeps every text[at + k] in range, since 44 is a multiple of 4.
    if (text.size() != kTextLength) return std::nullopt;
    std::array<std::uint8_t, kBytes> bytes;
    for (std::size_t at = 0; at < kTextLength; at += 4) {
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int digit = digitOf(text[at + k]);
            if (digit < 0) return std::nullopt;
            group = group << 6 | static_cast<std::uint32_t>(digit);
        }
        // Each group of four characters fills three bytes: characters 8 to 11 give bytes 6 to 8.
        const std::size_t first = at / 4 * 3;
        bytes[first] = static_cast<std::uint8_t>(group >> 16);
        bytes[first + 1] = static_cast<std::uint8_t>(group >> 8);
        bytes[first + 2] = static_cast<std::uint8_t>(group);
    }
    // Any count code is accepted as read, so a stored code of 0 gives back a too-short sketch.
    StorySketch sketch;
    sketch.m_countCode = bytes[0];
    std::copy(bytes.begin() + 1, bytes.end(), sketch.m_values.begin());
    return sketch;
}

}  // namespace bm
