#include "story/story_signature.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <utility>

#include "story/story_words.h"

namespace bm {

namespace {

// Each run of kShingleWords word hashes as one 64-bit hash, the order of the
// words counting.
std::vector<std::uint64_t> shingleHashes(const std::vector<std::uint64_t>& words) {
    constexpr std::size_t width = StorySignature::kShingleWords;
    std::vector<std::uint64_t> shingles;
    if (words.size() < width) return shingles;
    shingles.reserve(words.size() - width + 1);
    for (std::size_t at = 0; at + width <= words.size(); ++at) {
        std::uint64_t hash = words[at];
        for (std::size_t k = 1; k < width; ++k)
            hash = mixBits(hash * 0x9e3779b97f4a7c15ULL ^ words[at + k]);
        shingles.push_back(hash);
    }
    return shingles;
}

// The shingle's place in the set: the low half of its hash. The high bits
// choose its MinHash bin, so the two are independent.
std::uint32_t shingleId(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash);
}

// One-permutation MinHash: one hash a shingle instead of one a bin, so the
// cost is the text's length, not length times bins. A bin no shingle fell in
// takes the value of a bin chosen by a sequence fixed for each bin, the same
// for every text, so two texts still agree in a bin with the probability of
// their resemblance (optimal densification, Shrivastava 2017).
template <std::size_t Bins>
std::array<std::uint32_t, Bins> oneHashMinima(const std::vector<std::uint64_t>& shingles) {
    static_assert(std::has_single_bit(Bins));
    constexpr int shift = 64 - std::bit_width(Bins - 1);
    std::array<std::uint32_t, Bins> minima;
    minima.fill(std::numeric_limits<std::uint32_t>::max());
    std::array<bool, Bins> filled{};
    for (const std::uint64_t hash : shingles) {
        const std::size_t bin = static_cast<std::size_t>(hash >> shift);
        minima[bin] = std::min(minima[bin], shingleId(hash));
        filled[bin] = true;
    }
    if (shingles.empty()) return minima;
    std::array<std::uint32_t, Bins> dense = minima;
    for (std::size_t bin = 0; bin < Bins; ++bin) {
        for (std::uint64_t attempt = 1; !filled[bin]; ++attempt) {
            const std::size_t from = mixBits(bin << 32 | attempt) % Bins;
            if (!filled[from]) continue;
            dense[bin] = minima[from];
            break;
        }
    }
    return dense;
}

// Sorts ids by their four bytes, lowest first (a radix sort): half the time
// of a comparison sort at an article's thousand shingles.
void sortIds(std::vector<std::uint32_t>& ids) {
    std::array<std::array<std::uint32_t, 256>, 4> counts{};
    for (const std::uint32_t id : ids)
        for (int digit = 0; digit < 4; ++digit) ++counts[digit][(id >> (8 * digit)) & 0xFF];
    std::vector<std::uint32_t> sorted(ids.size());
    for (int digit = 0; digit < 4; ++digit) {
        std::uint32_t start = 0;
        for (std::uint32_t& count : counts[digit]) start += std::exchange(count, start);
        for (const std::uint32_t id : ids) sorted[counts[digit][(id >> (8 * digit)) & 0xFF]++] = id;
        ids.swap(sorted);
    }
}

std::vector<std::uint32_t> distinctIds(const std::vector<std::uint64_t>& shingles) {
    std::vector<std::uint32_t> ids(shingles.size());
    std::transform(shingles.begin(), shingles.end(), ids.begin(), shingleId);
    sortIds(ids);
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

StorySketch sketchOf(const std::vector<std::uint64_t>& shingles, std::size_t distinct,
                     bool tooShort) {
    const auto minima = oneHashMinima<StorySketch::kBins>(shingles);
    std::array<std::uint8_t, StorySketch::kBins> values;
    std::transform(minima.begin(), minima.end(), values.begin(),
                   [](std::uint32_t id) { return static_cast<std::uint8_t>(id); });
    return StorySketch(distinct, tooShort, values);
}

}  // namespace

StorySignature::StorySignature(std::string_view plainText) {
    const std::vector<std::uint64_t> words = storyWordHashes(plainText);
    m_wordCount = words.size();
    const std::vector<std::uint64_t> shingles = shingleHashes(words);
    m_minHash = oneHashMinima<kMinHashSize>(shingles);
    m_shingles = distinctIds(shingles);
    m_sketch = sketchOf(shingles, m_shingles.size(), tooShort());
}

}  // namespace bm
