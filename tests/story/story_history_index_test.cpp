// Finding a new article among the stories delivered on earlier days.
#include "story/story_history_index.h"

#include <gtest/gtest.h>

#include "story_texts.h"

namespace bm {
namespace {

using test::storyText;
using test::withWordsChanged;

// 5 days of 40 articles make 200 delivered stories before any extras.
constexpr std::size_t kDays = 5;
constexpr std::size_t kADay = 40;

// The seed day*1000+article differs for every pair, since article stays below 1000. The length is
// 250 plus article*13 mod 600 words, so article 7 has 341 words and article 39 has 757.
std::string textOf(std::size_t day, std::size_t article) {
    return storyText(day * 1000 + article, 250 + article * 13 % 600);
}

std::string addressOf(std::size_t day, std::size_t article) {
    return "https://news.test/2024/05/" + std::to_string(10 + day) + "/story-" +
           std::to_string(article) + ".html";
}

// kDays days of kADay articles, each sketch written and read back as the
// history file holds it; extra stories at the end.
StoryHistoryIndex historyWith(std::vector<DeliveredStory> extra = {}) {
    std::vector<DeliveredStory> stories;
    for (std::size_t day = 0; day < kDays; ++day) {
        for (std::size_t article = 0; article < kADay; ++article) {
            // The index gets what StorySketch::fromText returns, and the dereference relies on the
            // round trip succeeding for every generated text.
            const std::string text = StorySignature(textOf(day, article)).sketch().text();
            // The date's day, 10 plus day, matches the day in addressOf, so the test can check
            // both fields of one match.
            stories.push_back({addressOf(day, article), CivilDate{2024, 5, 10 + int(day)},
                               *StorySketch::fromText(text)});
        }
    }
    // Extras come after the 200 generated stories, so they are last in delivery order.
    for (DeliveredStory& story : extra) stories.push_back(std::move(story));
    return StoryHistoryIndex(std::move(stories));
}

TEST(StoryHistoryIndexTest, NamesTheAddressAndDateOfTheStoryDeliveredBefore) {
    const StoryHistoryIndex history = historyWith();
    struct LookupCase {
        const char* label;
        std::string text;
        std::optional<std::pair<std::size_t, std::size_t>> delivered;  // day, article
    };
    // The cut copy keeps the first three quarters of the characters, possibly ending mid-word. The
    // quoting story carries 300 characters of an old story inside 600 new words, and the bare
    // 150-character excerpt must match nothing.
    const std::vector<LookupCase> cases = {
        {"the same text", textOf(3, 7), std::pair{3, 7}},
        {"another site's copy", withWordsChanged(textOf(1, 22), 0.04, 1), std::pair{1, 22}},
        {"a copy without its last paragraphs",
         textOf(4, 39).substr(0, textOf(4, 39).size() * 3 / 4), std::pair{4, 39}},
        {"a new story", storyText(777, 500), std::nullopt},
        {"a new story quoting an old one",
         storyText(778, 600) + "\n\nAs reported: \u201c" + textOf(2, 5).substr(0, 300) + "\u201d",
         std::nullopt},
        {"a short text of an old one", textOf(0, 3).substr(0, 150), std::nullopt},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<StoryHistoryMatch> found = history.find(StorySignature(c.text));
        // ASSERT, so a case with an unexpected outcome stops before the optional is dereferenced.
        ASSERT_EQ(found.has_value(), c.delivered.has_value());
        if (!found) continue;
        const auto [day, article] = *c.delivered;
        EXPECT_EQ(found->story->address, addressOf(day, article));
        EXPECT_EQ(found->story->date, (CivilDate{2024, 5, 10 + int(day)}));
        EXPECT_TRUE(found->comparison.sameStory());
        // The history holds only sketches, and a match found in it must be flagged estimated.
        EXPECT_TRUE(found->comparison.estimated);
    }
}

// Two entries share one sketch on consecutive days; find must return the one added first.
TEST(StoryHistoryIndexTest, AStoryDeliveredTwiceIsFoundAtItsFirstDelivery) {
    const std::string text = storyText(888, 700);
    const StorySketch sketch = StorySignature(text).sketch();
    const StoryHistoryIndex history =
        historyWith({{"https://a.test/first", CivilDate{2024, 5, 20}, sketch},
                     {"https://b.test/second", CivilDate{2024, 5, 21}, sketch}});
    const auto found = history.find(StorySignature(text));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->story->address, "https://a.test/first");
}

TEST(StoryHistoryIndexTest, ShortStoriesDeliveredBeforeMatchNothing) {
    const std::string shortText = "Markets closed higher on Friday after a quiet week.";
    const StoryHistoryIndex history = historyWith(
        {{"https://a.test/brief", CivilDate{2024, 5, 20}, StorySignature(shortText).sketch()}});
    // Neither the short text itself nor the short text followed by 80 more words may match the
    // short entry.
    EXPECT_FALSE(history.find(StorySignature(shortText)).has_value());
    EXPECT_FALSE(history.find(StorySignature(shortText + " " + storyText(5, 80))).has_value());
}

}  // namespace
}  // namespace bm
