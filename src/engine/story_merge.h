#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/story_decision.h"
#include "story/story_history_index.h"
#include "story/story_signature.h"
#include "settings/harvest_settings.h"

namespace bm {

// Decides, by their texts, which of a cycle's articles the book keeps: the
// first of each story in book order, leaving out the later ones and those an
// earlier book delivered. The document phase asks once per article that gave
// a text, in book order, before the article's record is written or its
// images are fetched. Kept articles are filed under their MinHash bands as
// they come, so each article is compared only with the few that share a band.
class StoryMerge {
public:
    // Keeps every article.
    StoryMerge() = default;
    // delivered: the stories of earlier books (see DeliveryHistory).
    StoryMerge(SameStory mode, std::vector<DeliveredStory> delivered);

    StoryDecision decide(std::size_t document, std::string_view plainText);

    int merged() const { return m_merged; }
    int skipped() const { return m_skipped; }

private:
    struct KeptStory {
        std::size_t document;
        StorySignature signature;
    };

    std::optional<std::size_t> earlierKept(const StorySignature& signature) const;
    void file(std::size_t document, StorySignature signature);

    bool m_merging = false;
    std::optional<StoryHistoryIndex> m_delivered;
    std::vector<KeptStory> m_kept;
    // A band's number and key, to the kept stories (places in m_kept) filed there.
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_bands;
    int m_merged = 0;
    int m_skipped = 0;
};

}  // namespace bm
