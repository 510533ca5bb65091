// The same-story verdict on the labelled set of tests/data/same_story: rewrites
// of real articles as agencies' clients make them, and different articles,
// some sharing a quote, a paragraph, boilerplate or a subject.
#include <gtest/gtest.h>

#include "story/story_comparison.h"
#include "story/story_groups.h"
#include "labelled_pairs.h"

namespace bm {
namespace {

constexpr double kLeastPrecision = 0.98;
constexpr double kLeastRecall = 0.98;

struct Tally {
    int sameFound = 0;
    int sameMissed = 0;
    int wronglyMerged = 0;

    void add(bool labelledSame, bool judgedSame) {
        if (labelledSame)
            (judgedSame ? sameFound : sameMissed)++;
        else if (judgedSame)
            ++wronglyMerged;
    }
    double precision() const {
        return sameFound + wronglyMerged == 0 ? 1.0
                                              : double(sameFound) / (sameFound + wronglyMerged);
    }
    double recall() const { return double(sameFound) / (sameFound + sameMissed); }
};

class LabelledSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pairs = test::loadLabelledPairs(BM_SAME_STORY_DIR); }
    static std::vector<test::LabelledPair> s_pairs;
};

std::vector<test::LabelledPair> LabelledSetTest::s_pairs;

TEST_F(LabelledSetTest, HoldsEnoughPairsOfEachLabel) {
    const auto same = std::count_if(s_pairs.begin(), s_pairs.end(),
                                    [](const auto& pair) { return pair.sameStory; });
    EXPECT_GE(s_pairs.size(), 300u);
    EXPECT_GE(same, 150);
    EXPECT_GE(static_cast<long>(s_pairs.size()) - same, 150);
}

TEST_F(LabelledSetTest, PrecisionAndRecallOfTheVerdict) {
    Tally exact;
    Tally estimated;
    Tally grouped;
    for (const test::LabelledPair& pair : s_pairs) {
        SCOPED_TRACE(pair.number);
        const std::vector<StorySignature> both{StorySignature(pair.first),
                                               StorySignature(pair.second)};
        exact.add(pair.sameStory, compareStories(both[0], both[1]).sameStory());
        estimated.add(pair.sameStory, compareStories(both[0], both[1].sketch()).sameStory());
        estimated.add(pair.sameStory, compareStories(both[1], both[0].sketch()).sameStory());
        grouped.add(pair.sameStory, groupStories(both).size() == 1);
    }
    const std::vector<std::pair<const char*, const Tally*>> ways = {
        {"two whole texts", &exact},
        {"a text against a sketch", &estimated},
        {"grouped by bands", &grouped}};
    for (const auto& [way, tally] : ways) {
        SCOPED_TRACE(way);
        EXPECT_GE(tally->precision(), kLeastPrecision);
        EXPECT_GE(tally->recall(), kLeastRecall);
        std::printf("%s: precision %.4f, recall %.4f\n", way, tally->precision(), tally->recall());
    }
}

// The cheap look at two MinHashes before the exact count may only spare work:
// it never rules out a pair the exact count calls one story, and rules out
// most pairs of different articles.
TEST_F(LabelledSetTest, TheMinHashLookRulesOutNoSameStory) {
    int different = 0;
    int ruledOut = 0;
    for (const test::LabelledPair& pair : s_pairs) {
        SCOPED_TRACE(pair.number);
        const StorySignature first(pair.first);
        const StorySignature second(pair.second);
        if (compareStories(first, second).sameStory()) {
            EXPECT_TRUE(mayBeSameStory(first, second));
            EXPECT_TRUE(mayBeSameStory(second, first));
        } else if (!pair.sameStory) {
            ++different;
            ruledOut += !mayBeSameStory(first, second);
        }
    }
    EXPECT_GT(ruledOut, different / 2);
}

}  // namespace
}  // namespace bm
