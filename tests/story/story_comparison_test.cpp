// The same-story verdict on pairs made the way sites copy and rewrite
// agencies' stories, and on different stories that share a passage or a
// subject: counted exactly (within a cycle) and estimated from a sketch
// (across days).
#include "story/story_comparison.h"

#include <gtest/gtest.h>

#include <functional>

#include "story_texts.h"

namespace bm {
namespace {

using test::paragraphCount;
using test::paragraphOf;
using test::storyText;
using test::withoutParagraph;
using test::withWordsChanged;

// One paragraph of boilerplate both texts of a pair can end with.
const std::string kBoilerplate =
    "Sign up for our morning newsletter to get the day's most important stories, analysis and "
    "opinion delivered to your inbox every weekday before seven. You can unsubscribe at any "
    "time, and we will never share your address with anyone else.";

// The first words of text, cut at a blank.
std::string firstWords(const std::string& text, std::size_t words) {
    std::size_t at = 0;
    // Each step looks for the next blank or line end after the last one; with fewer words than
    // asked, at becomes npos and the whole text comes back. For "a b c" and 2 words, at goes 1
    // then 3, giving "a b".
    for (std::size_t k = 0; k < words && at != std::string::npos; ++k)
        at = text.find_first_of(" \n", at + 1);
    return text.substr(0, at);
}

// text with one of phrases put in after every interval words, in turn: the
// names and set phrases two different articles on one subject both use.
std::string withPhrases(const std::string& text, const std::vector<std::string>& phrases,
                        std::size_t interval) {
    std::string out;
    std::size_t words = 0;
    for (const char c : text) {
        // Only blanks are counted, not line ends; after the interval-th blank, phrase words /
        // interval mod the count goes in, so with 20 and ten phrases, phrase 1 follows blank 20
        // and phrase 0 follows blank 200.
        out += c;
        if (c == ' ' && ++words % interval == 0)
            out += phrases[words / interval % phrases.size()] + " ";
    }
    return out;
}

// Ten phrases both texts of "the same subject" get, shared but not one story.
const std::vector<std::string> kSubject = {
    "Prime Minister Ana Ortega",        "the Federal Assembly in Valmora",
    "the opposition leader Jan Brandt", "the budget for the coming year",
    "a spokesman for the ministry",     "the central bank of Valmora",
    "the vote on Thursday evening",     "members of the ruling coalition",
    "the finance minister Eva Lund",    "protesters outside the parliament",
};

std::string withLeadChanged(const std::string& text) {
    const std::string lead = paragraphOf(text, 0);
    // A byline paragraph and a dateline are put before a reworded first paragraph; the rest of
    // text is kept from the end of that paragraph, separator included.
    return "By Anna Keller, Associated Press\n\nLONDON (AP) \u2014 " +
           withWordsChanged(lead, 0.4, 9) + text.substr(lead.size());
}

struct PairCase {
    const char* label;
    std::function<std::pair<std::string, std::string>()> make;
};

// Expects verdict of the pair's texts both ways, counted and from a sketch;
// returns the counted comparison.
StoryComparison expectVerdict(const PairCase& pair, StoryVerdict verdict) {
    // The counted containment must be the same in both orders, and the verdict must hold for the
    // counted comparison and for each text against the other's sketch, with estimated set only on
    // the sketch ones.
    const auto [first, second] = pair.make();
    const StorySignature a(first);
    const StorySignature b(second);
    const StoryComparison exact = compareStories(a, b);
    EXPECT_EQ(exact.verdict, verdict) << exact.containment;
    EXPECT_DOUBLE_EQ(compareStories(b, a).containment, exact.containment);
    EXPECT_FALSE(exact.estimated);
    const StoryComparison estimated = compareStories(a, b.sketch());
    EXPECT_EQ(estimated.verdict, verdict) << estimated.containment;
    EXPECT_TRUE(estimated.estimated);
    EXPECT_EQ(compareStories(b, a.sketch()).verdict, verdict);
    return exact;
}

const std::string kStory = storyText(101, 700);
const std::string kOther = storyText(202, 650);

TEST(StoryComparisonTest, OneStoryToldByTwoSitesIsTheSameStory) {
    const std::vector<PairCase> cases = {
        {"word for word",
         [] {
             return std::pair{kStory, kStory};
         }},
        {"a paragraph cut",
         [] {
             return std::pair{kStory, withoutParagraph(kStory, 2)};
         }},
        {"a paragraph of its own added",
         [] {
             return std::pair{kStory, kStory + "\n\n" + paragraphOf(kOther, 1)};
         }},
        {"5 % of the words changed",
         [] {
             return std::pair{kStory, withWordsChanged(kStory, 0.05, 1)};
         }},
        {"a byline and a new lead",
         [] {
             return std::pair{kStory, withLeadChanged(kStory)};
         }},
        {"the first 60 % only",
         [] {
             // 420 words are 60 % of the 700 passed to storyText.
             return std::pair{kStory, firstWords(kStory, 420)};
         }},
        {"two clients' edits",
         [] {
             // Both texts are edited, each in its own way, so neither is the untouched story.
             return std::pair{withWordsChanged(withoutParagraph(kStory, 3), 0.03, 2),
                              withWordsChanged(withLeadChanged(kStory), 0.03, 3)};
         }},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.label);
        expectVerdict(c, StoryVerdict::SameStory);
    }
}

TEST(StoryComparisonTest, DifferentStoriesStayApartThoughTheyShareAPassage) {
    // Each but the first shares a passage or a subject: some of its shingles.
    const std::vector<PairCase> cases = {
        {"unrelated",
         [] {
             return std::pair{kStory, kOther};
         }},
        {"a long quote of the other",
         [] {
             // 70 words of the story's second paragraph are quoted at the end of the other story.
             const std::string quote = firstWords(paragraphOf(kStory, 1), 70);
             return std::pair{kStory, kOther + "\n\nThe report reads: \u201c" + quote + "\u201d"};
         }},
        {"one paragraph of the other as background",
         [] {
             return std::pair{kStory, paragraphOf(kStory, 2) + "\n\n" + kOther};
         }},
        {"the same newsletter box",
         [] {
             return std::pair{kStory + "\n\n" + kBoilerplate, kOther + "\n\n" + kBoilerplate};
         }},
        {"the same subject",
         [] {
             return std::pair{withPhrases(kStory, kSubject, 20), withPhrases(kOther, kSubject, 20)};
         }},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.label);
        const StoryComparison exact = expectVerdict(c, StoryVerdict::DifferentStory);
        // Apart from the unrelated pair, the shared passage must show as containment above 0.04
        // and still fall short of one story.
        if (&c != &cases.front()) {
            EXPECT_GT(exact.containment, 0.04);
        }
    }
}

TEST(StoryComparisonTest, ShortTextsAreNeverMerged) {
    const std::string longText = storyText(303, 600);
    struct ShortCase {
        const char* label;
        std::string first;
        std::string second;
        StoryVerdict verdict;
    };
    // 49 words are too short even as an exact copy and 50 words are enough; a 40-word piece of a
    // long text is too short though all of it is in the other, and two empty texts are too short
    // as well.
    const std::vector<ShortCase> cases = {
        {"a few words twice", firstWords(longText, 10), firstWords(longText, 10),
         StoryVerdict::TooShort},
        {"49 words twice", firstWords(longText, 49), firstWords(longText, 49),
         StoryVerdict::TooShort},
        {"50 words twice", firstWords(longText, 50), firstWords(longText, 50),
         StoryVerdict::SameStory},
        {"a short piece of a long text", firstWords(longText, 40), longText,
         StoryVerdict::TooShort},
        {"nothing twice", "", "", StoryVerdict::TooShort},
    };
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.label);
        const StorySignature a(c.first);
        const StorySignature b(c.second);
        // Each case is checked in both orders, counted and against a sketch.
        EXPECT_EQ(compareStories(a, b).verdict, c.verdict);
        EXPECT_EQ(compareStories(b, a).verdict, c.verdict);
        EXPECT_EQ(compareStories(a, b.sketch()).verdict, c.verdict);
        EXPECT_EQ(compareStories(b, a.sketch()).verdict, c.verdict);
    }
}

TEST(StoryComparisonTest, ReportGivesTheFiguresAndTheVerdict) {
    const std::string copy = withWordsChanged(kStory, 0.05, 4);
    const std::string same = storyComparisonReport(kStory, copy);
    const StoryComparison counted = compareStories(StorySignature(kStory), StorySignature(copy));
    char containment[32];
    // The report gives containment to three decimals, matching the counted comparison.
    std::snprintf(containment, sizeof containment, "Containment: %.3f", counted.containment);
    EXPECT_NE(same.find(containment), std::string::npos) << same;
    EXPECT_NE(same.find("Verdict: same story (same story at containment >= 0.50)"),
              std::string::npos)
        << same;
    // The report has five newline characters, as counted on this copy.
    EXPECT_EQ(std::count(same.begin(), same.end(), '\n'), 5) << same;

    const std::string different = storyComparisonReport(kStory, kOther);
    EXPECT_NE(different.find("Verdict: different stories"), std::string::npos) << different;
    const std::string tooShort = storyComparisonReport("Breaking news.", "Breaking news.");
    EXPECT_NE(tooShort.find("fewer than 50 words"), std::string::npos) << tooShort;
}

}  // namespace
}  // namespace bm
