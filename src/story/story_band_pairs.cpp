#include "story/story_band_pairs.h"

#include <algorithm>
#include <array>

#include "story/story_words.h"

namespace bm {

namespace {

// A band shared by more articles than this (one text copied many times
// over) pairs each later one with the first ones only: enough, as the first
// of a story is the one the book keeps.
constexpr std::size_t kMostPairedInBand = 32;

struct BandItem {
    std::uint32_t key;  // the band's bins hashed to 32 bits
    std::uint32_t article;
};

// Sorts items by key, keeping the order of articles among equal keys (a
// radix sort: in cache, and linear).
void sortByKey(std::vector<BandItem>& items, std::vector<BandItem>& spare) {
    spare.resize(items.size());
    for (int shift = 0; shift < 32; shift += 8) {
        std::array<std::uint32_t, 257> starts{};
        for (const BandItem& item : items) ++starts[((item.key >> shift) & 0xFF) + 1];
        for (std::size_t digit = 0; digit < 256; ++digit) starts[digit + 1] += starts[digit];
        for (const BandItem& item : items) spare[starts[(item.key >> shift) & 0xFF]++] = item;
        items.swap(spare);
    }
}

// Each article of a run of equal keys paired with those before it in the run.
void pairRuns(const std::vector<BandItem>& items, std::vector<StoryPair>& pairs) {
    for (std::size_t start = 0; start < items.size();) {
        std::size_t end = start + 1;
        while (end < items.size() && items[end].key == items[start].key) ++end;
        for (std::size_t later = start + 1; later < end; ++later)
            for (std::size_t earlier = start; earlier < std::min(later, start + kMostPairedInBand);
                 ++earlier)
                pairs.push_back({items[earlier].article, items[later].article});
        start = end;
    }
}

// The pairs ordered by later, then earlier, each once. A pair of copies meets
// in nearly every band, so there are many times more pairs than articles:
// they are spread by their later article (a counting sort, linear), and only
// each article's few are sorted.
std::vector<StoryPair> orderedOnce(const std::vector<StoryPair>& pairs, std::size_t articleCount) {
    std::vector<std::size_t> starts(articleCount + 1, 0);
    for (const StoryPair& pair : pairs) ++starts[pair.later + 1];
    for (std::size_t article = 0; article < articleCount; ++article)
        starts[article + 1] += starts[article];
    std::vector<StoryPair> ordered(pairs.size());
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (const StoryPair& pair : pairs) ordered[next[pair.later]++] = pair;
    auto kept = ordered.begin();
    for (std::size_t article = 0; article < articleCount; ++article) {
        const auto first = ordered.begin() + static_cast<std::ptrdiff_t>(starts[article]);
        const auto last = ordered.begin() + static_cast<std::ptrdiff_t>(starts[article + 1]);
        std::sort(first, last,
                  [](const StoryPair& a, const StoryPair& b) { return a.earlier < b.earlier; });
        for (auto pair = first; pair != last; ++pair)
            if (pair == first || pair->earlier != (pair - 1)->earlier) *kept++ = *pair;
    }
    ordered.erase(kept, ordered.end());
    return ordered;
}

}  // namespace

std::uint32_t storyBandKey(const StorySignature& signature, std::size_t band) {
    std::uint64_t key = band + 1;
    for (std::size_t row = 0; row < kStoryBandRows; ++row)
        key =
            mixBits(key * 0x9e3779b97f4a7c15ULL ^ signature.minHash()[band * kStoryBandRows + row]);
    return static_cast<std::uint32_t>(key >> 32);
}

// Band by band, so that each sort works on one small array: a hash table of
// all bands of all articles would be tens of megabytes, each lookup a miss.
std::vector<StoryPair> bandPairs(const std::vector<StorySignature>& signatures) {
    std::vector<std::uint32_t> eligible;
    for (std::size_t at = 0; at < signatures.size(); ++at)
        if (!signatures[at].tooShort()) eligible.push_back(static_cast<std::uint32_t>(at));
    std::vector<StoryPair> pairs;
    std::vector<BandItem> items(eligible.size());
    std::vector<BandItem> spare;
    for (std::size_t band = 0; band < kStoryBands; ++band) {
        for (std::size_t k = 0; k < eligible.size(); ++k)
            items[k] = {storyBandKey(signatures[eligible[k]], band), eligible[k]};
        sortByKey(items, spare);
        pairRuns(items, pairs);
    }
    return orderedOnce(pairs, signatures.size());
}

}  // namespace bm
