#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "story/story_sketch.h"

namespace bm {

// What tells one story from another in an article's plain text (headline and
// bylines left out): its shingles, the runs of three words that follow one
// another (storyWords), each as a 32-bit hash; a one-permutation MinHash of
// them, whose bands find candidate pairs among many articles; and the
// history's compact sketch.
class StorySignature {
public:
    // Three words: a changed word breaks only three shingles, so an edited copy
    // keeps most of its own, while two different texts share few runs of three
    // (measured on the labelled set in tests/data/same_story).
    static constexpr std::size_t kShingleWords = 3;
    static constexpr std::size_t kMinHashSize = 128;
    // Fewer words than this are too little evidence: such a text is never merged.
    static constexpr std::size_t kLeastWords = 50;

    explicit StorySignature(std::string_view plainText);

    std::size_t wordCount() const { return m_wordCount; }
    bool tooShort() const { return m_wordCount < kLeastWords; }
    // The distinct shingles, ascending.
    const std::vector<std::uint32_t>& shingles() const { return m_shingles; }
    // The least shingle of each of 128 bins (empty bins borrow another's).
    const std::array<std::uint32_t, kMinHashSize>& minHash() const { return m_minHash; }
    const StorySketch& sketch() const { return m_sketch; }

private:
    std::size_t m_wordCount = 0;
    std::vector<std::uint32_t> m_shingles;
    std::array<std::uint32_t, kMinHashSize> m_minHash{};
    StorySketch m_sketch;
};

}  // namespace bm
