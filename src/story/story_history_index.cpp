/*
 * Builds an inverted index from each (bin, value) pair to the positions of the stories filed under
 * it, held in one flat array sliced by start offsets. find walks the article's 32 lists, counts
 * agreeing bins per story, and compares by sketch only the stories that reach kLeastAgreeingBins.
 * Sketches that are too short are never filed, so they are never found.
 */
#include "story/story_history_index.h"

namespace bm {

namespace {

constexpr std::size_t kValues = StorySketch::kValues;
// There are 32 * 64 = 2048 lists.
constexpr std::size_t kLists = StorySketch::kBins * kValues;

}  // namespace

// For example, bin 3 with value 10 gives list 3 * 64 + 10 = 202.
std::size_t StoryHistoryIndex::listOf(std::size_t bin, std::uint8_t value) {
    return bin * kValues + value;
}

// A counting sort: sizes of the lists first, then each story in its lists.
StoryHistoryIndex::StoryHistoryIndex(std::vector<DeliveredStory> stories)
    : m_stories(std::move(stories)), m_starts(kLists + 1, 0) {
    for (const DeliveredStory& story : m_stories) {
        if (story.sketch.tooShort()) continue;
        for (std::size_t bin = 0; bin < StorySketch::kBins; ++bin)
            ++m_starts[listOf(bin, story.sketch.values()[bin]) + 1];
    }
    for (std::size_t list = 0; list < kLists; ++list) m_starts[list + 1] += m_starts[list];
    m_filed.resize(m_starts[kLists]);
    // These are write cursors that begin at each list's start; after filling, next[k] equals
    // m_starts[k + 1].
    std::vector<std::uint32_t> next(m_starts.begin(), m_starts.end() - 1);
    for (std::size_t at = 0; at < m_stories.size(); ++at) {
        const StorySketch& sketch = m_stories[at].sketch;
        if (sketch.tooShort()) continue;
        for (std::size_t bin = 0; bin < StorySketch::kBins; ++bin)
            m_filed[next[listOf(bin, sketch.values()[bin])]++] = static_cast<std::uint32_t>(at);
    }
}

// Counting the bins each story agrees in on the way: only those that reach
// the least a merge needs are compared.
std::optional<StoryHistoryMatch> StoryHistoryIndex::find(const StorySignature& article) const {
    if (article.tooShort()) return std::nullopt;
    // A story agrees in at most 32 bins, so a byte holds the count.
    std::vector<std::uint8_t> agreeing(m_stories.size(), 0);
    std::vector<std::uint32_t> candidates;
    for (std::size_t bin = 0; bin < StorySketch::kBins; ++bin) {
        const std::size_t list = listOf(bin, article.sketch().values()[bin]);
        for (std::uint32_t at = m_starts[list]; at < m_starts[list + 1]; ++at) {
            const std::uint32_t story = m_filed[at];
            // The test is ==, not >=, so a story joins the candidates once, when its count reaches
            // the threshold.
            if (++agreeing[story] == kLeastAgreeingBins) candidates.push_back(story);
        }
    }
    std::optional<StoryHistoryMatch> best;
    for (const std::uint32_t story : candidates) {
        const StoryComparison comparison = compareStories(article, m_stories[story].sketch);
        if (!comparison.sameStory()) continue;
        // The strict comparison keeps the earlier match on equal containment, and the address test
        // picks the lower position in m_stories.
        const bool better = !best || comparison.containment > best->comparison.containment ||
                            (comparison.containment == best->comparison.containment &&
                             &m_stories[story] < best->story);
        if (better) best = StoryHistoryMatch{&m_stories[story], comparison};
    }
    return best;
}

}  // namespace bm
