#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bm {

// A story's signature cut down for the history file: the lowest 8 bits of a
// one-permutation MinHash of 32 bins, and the number of distinct shingles on
// a log scale (one byte, within 2.2 %). 33 bytes, written as 44 characters of
// base64url. It answers "same story?" against a whole signature by estimated
// resemblance and containment (see StoryComparison).
class StorySketch {
public:
    static constexpr std::size_t kBins = 32;
    static constexpr std::size_t kTextLength = 44;

    StorySketch() = default;
    // A text too short to be merged keeps a sketch that matches nothing.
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
    std::uint8_t m_countCode = 0;  // 16 * log2(count), 0 for too short
    std::array<std::uint8_t, kBins> m_values{};
};

}  // namespace bm
