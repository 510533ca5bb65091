// The document phase's decisions, article by article in book order: the same
// groups as grouping the whole cycle at once, and stories delivered before.
#include "engine/story_merge.h"

#include <gtest/gtest.h>

#include "story/story_groups.h"
#include "story_texts.h"

namespace bm {
namespace {

using test::storyStretch;
using test::storyText;
using test::withWordsChanged;

// The kept document of each document, as groupStories tells it.
std::vector<std::size_t> keptByGroups(const std::vector<std::string>& texts) {
    // Reference grouping: every text is signed and grouped at once. Each member of a group maps to
    // the group's kept index, and the kept one maps to itself.
    std::vector<StorySignature> signatures;
    for (const std::string& text : texts) signatures.emplace_back(text);
    std::vector<std::size_t> kept(texts.size());
    for (const StoryGroup& group : groupStories(signatures)) {
        kept[group.kept] = group.kept;
        for (const std::size_t other : group.others) kept[other] = group.kept;
    }
    return kept;
}

// Each case starts a fresh Merge-mode StoryMerge with no delivered stories and feeds its texts in
// book order. The cases cover 5% word changes, overlapping stretches, a short text repeated, and
// the first half of a text.
TEST(StoryMergeTest, DecidingOneByOneGivesTheGroupsOfTheWholeCycle) {
    const std::string a = storyText(1, 600);
    const std::string b = storyText(2, 800);
    const std::string shortText = "Markets closed higher on Friday.";
    const std::vector<std::vector<std::string>> cases = {
        {a, b, withWordsChanged(a, 0.05, 1), withWordsChanged(b, 0.05, 2), a},
        {storyStretch(1, 6), storyStretch(3, 8), storyStretch(5, 10), storyStretch(1, 3)},
        {shortText, shortText, a, a},
        {a, a.substr(0, a.size() / 2), b},
    };
    for (std::size_t at = 0; at < cases.size(); ++at) {
        StoryMerge merge(SameStory::Merge, {});
        const std::vector<std::size_t> expected = keptByGroups(cases[at]);
        int merged = 0;
        // A document counts as kept when the reference maps it to itself; otherwise its decision
        // must name the same kept document. Merged tallies these so merge.merged() can be checked
        // after the case.
        for (std::size_t document = 0; document < cases[at].size(); ++document) {
            const StoryDecision decision = merge.decide(document, cases[at][document]);
            const bool kept = expected[document] == document;
            EXPECT_EQ(decision.fate, kept ? StoryFate::Kept : StoryFate::SameAsEarlier)
                << "case " << at << ", document " << document;
            if (!kept) {
                EXPECT_EQ(decision.keptDocument, expected[document]);
            }
            merged += !kept;
        }
        EXPECT_EQ(merge.merged(), merged) << "case " << at;
        // With nothing delivered before, no article can be skipped.
        EXPECT_EQ(merge.skipped(), 0);
    }
}

// Document 0 is the old story with 4% of its words changed, so it is skipped with the delivered
// address and date. Document 1 matches neither delivered sketch and is kept.
TEST(StoryMergeTest, AStoryDeliveredBeforeIsSkippedUnlessTheCycleHoldsItAlready) {
    const std::string old = storyText(21, 700);
    const std::string other = storyText(22, 700);
    const std::vector<DeliveredStory> delivered = {
        {"http://a/old", {2001, 3, 4}, StorySignature(old).sketch()},
        {"http://a/other", {2001, 3, 3}, StorySignature(storyText(23, 500)).sketch()}};
    StoryMerge merge(SameStory::Merge, delivered);
    const StoryDecision again = merge.decide(0, withWordsChanged(old, 0.04, 5));
    EXPECT_EQ(again.fate, StoryFate::DeliveredBefore);
    EXPECT_EQ(again.deliveredAddress, "http://a/old");
    EXPECT_EQ(again.deliveredDate, (CivilDate{2001, 3, 4}));
    EXPECT_EQ(merge.decide(1, other).fate, StoryFate::Kept);
    // A copy of a story of this cycle is merged into it, not skipped.
    const StoryDecision copy = merge.decide(2, withWordsChanged(other, 0.04, 6));
    EXPECT_EQ(copy.fate, StoryFate::SameAsEarlier);
    EXPECT_EQ(copy.keptDocument, 1u);
    EXPECT_EQ(merge.skipped(), 1);
    EXPECT_EQ(merge.merged(), 1);
    // Each decision carries the text's sketch, for the history.
    EXPECT_EQ(merge.decide(3, other).sketch, StorySignature(other).sketch());
}

// Keep mode, even with a delivered story that matches every text, keeps three identical texts, and
// so does a default StoryMerge; neither counter moves.
TEST(StoryMergeTest, KeepAndTheDefaultKeepEveryArticle) {
    const std::string a = storyText(31, 600);
    const std::vector<DeliveredStory> delivered = {
        {"http://a/old", {2001, 3, 4}, StorySignature(a).sketch()}};
    StoryMerge keep(SameStory::Keep, delivered);
    StoryMerge none;
    for (std::size_t document = 0; document < 3; ++document) {
        EXPECT_EQ(keep.decide(document, a).fate, StoryFate::Kept);
        EXPECT_EQ(none.decide(document, a).fate, StoryFate::Kept);
    }
    EXPECT_EQ(keep.merged() + keep.skipped(), 0);
}

}  // namespace
}  // namespace bm
