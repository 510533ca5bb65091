#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "story/story_comparison.h"
#include "story/story_signature.h"
#include "story/story_sketch.h"
#include "text/date_tokens.h"

namespace bm {

// An article in an earlier book: its address, the date of the book and the
// sketch of its text.
struct DeliveredStory {
    std::string address;
    CivilDate date;
    StorySketch sketch;
};

struct StoryHistoryMatch {
    const DeliveredStory* story = nullptr;  // within the index
    StoryComparison comparison;
};

// The stories delivered before (history.txt), to find whether a new article
// is one of them under a new address. Each sketch is filed under each of its
// 32 (bin, value) pairs, so an article meets only the sketches it agrees with
// in some bin (about 2 in 5 of unrelated ones, by chance), and compares only
// those that agree in enough bins for a merge (kLeastAgreeingBins).
class StoryHistoryIndex {
public:
    explicit StoryHistoryIndex(std::vector<DeliveredStory> stories);

    // The delivered story that article is the same story as, the one of
    // highest containment (the earliest in the list among equals); nothing
    // when there is none.
    std::optional<StoryHistoryMatch> find(const StorySignature& article) const;

    const std::vector<DeliveredStory>& stories() const { return m_stories; }

private:
    static std::size_t listOf(std::size_t bin, std::uint8_t value);

    std::vector<DeliveredStory> m_stories;
    // The stories filed under list k are m_filed[m_starts[k]] .. m_filed[m_starts[k + 1]].
    std::vector<std::uint32_t> m_starts;
    std::vector<std::uint32_t> m_filed;
};

}  // namespace bm
