/*
 * Groups a cycle's articles in one pass. A single cursor moves over the band pairs, which are
 * sorted by later and then earlier, as the articles are visited in order. Each article either
 * joins the group of an earlier kept article or heads a new group.
 */
#include "story/story_groups.h"

#include <limits>

#include "story/story_band_pairs.h"
#include "story/story_comparison.h"

namespace bm {

std::vector<StoryGroup> groupStories(const std::vector<StorySignature>& articles) {
    constexpr std::size_t kNoGroup = std::numeric_limits<std::size_t>::max();
    const std::vector<StoryPair> pairs = bandPairs(articles);
    std::vector<StoryGroup> groups;
    // The group each kept article heads; kNoGroup for the others.
    std::vector<std::size_t> groupOf(articles.size(), kNoGroup);
    auto pair = pairs.begin();
    for (std::size_t article = 0; article < articles.size(); ++article) {
        std::size_t joined = kNoGroup;
        // Because of the pair order, this article's pairs are consecutive. The loop drains all of
        // them even after a join, so the cursor is left at the next article's pairs.
        for (; pair != pairs.end() && pair->later == article; ++pair) {
            const std::size_t group = groupOf[pair->earlier];
            // Only heads have a group in groupOf, so a merged article is never matched. Pairs come
            // in ascending earlier, so the first match is the earliest head. The cheap MinHash
            // check runs before the exact count.
            if (joined == kNoGroup && group != kNoGroup &&
                mayBeSameStory(articles[pair->earlier], articles[article]) &&
                compareStories(articles[pair->earlier], articles[article]).sameStory())
                joined = group;
        }
        if (joined != kNoGroup) {
            groups[joined].others.push_back(article);
            continue;
        }
        // The new group's index is the size before the push.
        groupOf[article] = groups.size();
        groups.push_back({article, {}});
    }
    return groups;
}

}  // namespace bm
