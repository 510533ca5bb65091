#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bm {

// A story's signature cut down for the history file: the lowest 6 bits of a
// one-permutation MinHash of 32 bins, and the number of distinct shingles on
// a log scale (12 bits, within 0.6 %). Written as 34 characters of base64url,
// the count in two and each bin in one: with the date and an address of 82
// characters, a history line is 130 bytes, and 15,000 articles 1.95 MB. It
// answers "same story?" against a whole signature by estimated resemblance
// and containment (see StoryComparison).
class StorySketch {
public:
    static constexpr std::size_t kBins = 32;
    // A bin keeps this many values (6 bits): two bins whose shingles differ
    // agree by chance once in 64.
    static constexpr std::size_t kValues = 64;
    static constexpr std::size_t kTextLength = 2 + kBins;

    StorySketch() = default;
    // A text too short to be merged keeps a sketch that matches nothing.
    // Only the lowest 6 bits of each value are kept.
    StorySketch(std::size_t shingleCount, bool tooShort,
                const std::array<std::uint8_t, kBins>& values);

    bool tooShort() const { return m_countCode == 0; }
    // The number of distinct shingles as stored (0 for a text too short).
    double shingleCount() const;
    const std::array<std::uint8_t, kBins>& values() const { return m_values; }

    std::string text() const;
    // Nothing for a text that is no sketch (length, alphabet).
    static std::optional<StorySketch> fromText(std::string_view text);

    friend bool operator==(const StorySketch&, const StorySketch&) = default;

private:
    std::uint16_t m_countCode = 0;  // 64 * log2(count), 0 for too short
    std::array<std::uint8_t, kBins> m_values{};
};

}  // namespace bm
