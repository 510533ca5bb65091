#pragma once

#include <cstdint>
#include <vector>

#include "story/story_signature.h"

namespace bm {

struct StoryPair {
    std::uint32_t earlier = 0;
    std::uint32_t later = 0;
    friend bool operator==(const StoryPair&, const StoryPair&) = default;
};

inline constexpr std::size_t kStoryBandRows = 2;
inline constexpr std::size_t kStoryBands = StorySignature::kMinHashSize / kStoryBandRows;

// The candidate pairs among signatures (locality-sensitive hashing): those
// that agree in all bins of at least one of 64 bands of 2 bins. Two texts of
// resemblance R do so with probability 1 - (1 - R^2)^64: 0.93 at R = 0.2,
// 0.998 at R = 0.3 (a same-story pair of equal lengths has R >= 1/3), and
// 0.0016 at R = 0.005 (unrelated articles); so a text is compared with a few
// others, not with all. Each pair once, ordered by later, then earlier (the
// indices into signatures); texts too short to be merged are left out.
std::vector<StoryPair> bandPairs(const std::vector<StorySignature>& signatures);

// The key of one band of a signature: its bins hashed to 32 bits.
std::uint32_t storyBandKey(const StorySignature& signature, std::size_t band);

}  // namespace bm
