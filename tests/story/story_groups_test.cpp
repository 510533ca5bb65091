// Grouping a cycle's articles by story: the first in book order is kept.
#include "story/story_groups.h"

#include <gtest/gtest.h>

#include "story_texts.h"

namespace bm {

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints each group as
// its kept index and its others, for example "0 with { 2 }".
void PrintTo(const StoryGroup& group, std::ostream* out) {
    *out << group.kept << " with {";
    for (const std::size_t other : group.others) *out << " " << other;
    *out << " }";
}

namespace {

using test::storyStretch;
using test::storyText;
using test::withWordsChanged;

// One signature per text, in the same order, so the indices in the returned groups are positions
// in texts.
std::vector<StorySignature> signaturesOf(const std::vector<std::string>& texts) {
    std::vector<StorySignature> signatures;
    for (const std::string& text : texts) signatures.emplace_back(text);
    return signatures;
}

struct GroupCase {
    const char* label;
    std::vector<std::string> articles;
    std::vector<StoryGroup> groups;
};

TEST(StoryGroupsTest, KeepsTheFirstOfEachStoryInBookOrder) {
    const std::string a = storyText(1, 600);
    const std::string b = storyText(2, 700);
    const std::string c = storyText(3, 500);
    const std::string shortText = "Markets closed higher on Friday.";
    // Expected groups come in order of their kept article. In the merged case, article 1 joins
    // article 0's group, so article 2 stays alone even though it shares paragraphs with article 1.
    // Two identical short texts are not grouped, while two identical long ones are.
    const std::vector<GroupCase> cases = {
        {"nothing", {}, {}},
        {"all different", {a, b, c}, {{0, {}}, {1, {}}, {2, {}}}},
        {"copies later in the book",
         {a, b, withWordsChanged(a, 0.05, 1), c, withWordsChanged(b, 0.05, 2)},
         {{0, {2}}, {1, {4}}, {3, {}}}},
        {"three sites, one story",
         {withWordsChanged(c, 0.04, 3), c, withWordsChanged(c, 0.04, 4)},
         {{0, {1, 2}}}},
        // The middle one is the same story as each end; the ends are not.
        {"a merged article is no one's kept article",
         {storyStretch(1, 6), storyStretch(3, 8), storyStretch(5, 10)},
         {{0, {1}}, {2, {}}}},
        {"short texts stay apart", {shortText, shortText, a, a}, {{0, {}}, {1, {}}, {2, {3}}}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The whole vector is compared, so the order of the groups and of each group's others
        // matters.
        EXPECT_EQ(groupStories(signaturesOf(c.articles)), c.groups);
    }
}

TEST(StoryGroupsTest, FindsEveryCopyAmongManyArticles) {
    constexpr std::size_t kArticles = 400;
    std::vector<std::string> texts;
    std::vector<std::size_t> originalOf;
    for (std::size_t at = 0; at < kArticles; ++at) {
        if (at % 8 == 7) {
            // Gives a multiple of 8 below at minus 1, which is never a copy, and which texts
            // already holds; for at 15, 555 % 14 is 9, which gives article 8.
            const std::size_t original = (at * 37) % (at - 1) / 8 * 8;  // never a copy
            texts.push_back(withWordsChanged(texts[original], 0.04, at));
            originalOf.push_back(original);
        } else {
            texts.push_back(storyText(100 + at, 300 + at % 5 * 150));
            originalOf.push_back(at);
        }
    }
    // Every entry starts at kArticles, an index no article has, so an article left out of every
    // group fails the comparison.
    std::vector<std::size_t> keptOf(kArticles, kArticles);
    for (const StoryGroup& group : groupStories(signaturesOf(texts))) {
        keptOf[group.kept] = group.kept;
        for (const std::size_t other : group.others) keptOf[other] = group.kept;
    }
    EXPECT_EQ(keptOf, originalOf);
}

}  // namespace
}  // namespace bm
