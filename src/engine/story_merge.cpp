#include "engine/story_merge.h"

#include <algorithm>

#include "story/story_band_pairs.h"
#include "story/story_comparison.h"

namespace bm {

namespace {

std::uint64_t bandSlot(const StorySignature& signature, std::size_t band) {
    return static_cast<std::uint64_t>(band) << 32 | storyBandKey(signature, band);
}

}  // namespace

StoryMerge::StoryMerge(SameStory mode, std::vector<DeliveredStory> delivered)
    : m_merging(mode == SameStory::Merge) {
    if (m_merging && !delivered.empty()) m_delivered.emplace(std::move(delivered));
}

// A story of this cycle comes before one of an earlier book: the book says
// where else it stood today.
StoryDecision StoryMerge::decide(std::size_t document, std::string_view plainText) {
    StorySignature signature(plainText);
    StoryDecision decision;
    decision.sketch = signature.sketch();
    if (!m_merging || signature.tooShort()) return decision;
    if (const std::optional<std::size_t> kept = earlierKept(signature)) {
        decision.fate = StoryFate::SameAsEarlier;
        decision.keptDocument = *kept;
        ++m_merged;
        return decision;
    }
    if (m_delivered) {
        if (const std::optional<StoryHistoryMatch> match = m_delivered->find(signature)) {
            decision.fate = StoryFate::DeliveredBefore;
            decision.deliveredAddress = match->story->address;
            decision.deliveredDate = match->story->date;
            ++m_skipped;
            return decision;
        }
    }
    file(document, std::move(signature));
    return decision;
}

// The earliest kept article the text is the same story as, among those that
// share a band with it (as groupStories finds them).
std::optional<std::size_t> StoryMerge::earlierKept(const StorySignature& signature) const {
    std::vector<std::uint32_t> candidates;
    for (std::size_t band = 0; band < kStoryBands; ++band) {
        const auto found = m_bands.find(bandSlot(signature, band));
        if (found != m_bands.end())
            candidates.insert(candidates.end(), found->second.begin(), found->second.end());
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (const std::uint32_t at : candidates)
        if (compareStories(m_kept[at].signature, signature).sameStory()) return m_kept[at].document;
    return std::nullopt;
}

// A text too short to be merged is never filed: nothing is merged into it.
void StoryMerge::file(std::size_t document, StorySignature signature) {
    if (signature.tooShort()) return;
    const auto at = static_cast<std::uint32_t>(m_kept.size());
    for (std::size_t band = 0; band < kStoryBands; ++band)
        m_bands[bandSlot(signature, band)].push_back(at);
    m_kept.push_back({document, std::move(signature)});
}

}  // namespace bm
