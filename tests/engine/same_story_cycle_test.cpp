// Articles of one story within a cycle and across days: the first kept, the
// others left out and named under its headline in the book source; a story
// an earlier book delivered skipped under its new address; SameStory=keep.
#include "cycle_fixture.h"
#include "story/story_signature.h"
#include "settings/delivery_history.h"
#include "story_texts.h"

namespace bm::test {
namespace {

// The first two addresses fill one index and the last two the other (see the constructor); the
// second pair brings the wire story back, once with a few words changed and once word for word.
const std::string kWireAddress = "http://alpha.test/news/2001/03/05/wire.html";
const std::string kOwnAddress = "http://alpha.test/news/2001/03/05/own.html";
const std::string kCopyAddress = "http://beta.test:8080/05/copy.html";
const std::string kB2 = "http://beta.test:8080/05/again.html";

// One line of prose: the book source's body is the page's marked text as it is.
std::string prose(std::uint64_t seed) {
    std::string text = storyText(seed, 400);
    // Every newline becomes a blank, so the served page and the expected body hold the same single
    // line.
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

class SameStoryCycleTest : public CycleTest {
protected:
    SameStoryCycleTest() {
        wire = prose(11);
        own = prose(12);
        indexes({kWireAddress, kOwnAddress}, {kCopyAddress, kB2});
        transfer.page(kWireAddress, articlePage("Wire", wire));
        transfer.page(kOwnAddress, articlePage("Own", own));
        // Copy is near the wire text but not equal to it, while Again on the next line is equal to
        // it; both must still be found to be the same story.
        transfer.page(kCopyAddress, articlePage("Copy", withWordsChanged(wire, 0.05, 3)));
        transfer.page(kB2, articlePage("Again", wire));
    }

    // Runs the cycle and hands back the one book job; the checks are EXPECTs, so a wrong result is
    // reported and the test still goes on.
    const BookJob& builtJob() {
        EXPECT_EQ(run(), CycleResult::Built);
        EXPECT_EQ(builder.jobs.size(), 1u);
        return builder.jobs.back();
    }

    std::string wire;
    std::string own;
};

TEST_F(SameStoryCycleTest, LaterCopiesAreLeftOutAndNamedUnderTheFirstsHeadline) {
    const BookJob& job = builtJob();
    // value_or gives an empty text when no book bytes were produced, so the comparison fails
    // instead of throwing.
    const std::string book = builder.bookBytes.value_or("");
    // Beta is named once for each left-out copy, in the order they were fetched, under the Wire
    // headline only.
    EXPECT_EQ(book,
              bookRecord("Wire", wire, "Also reported by: Beta, Beta") + bookRecord("Own", own));
    ASSERT_EQ(job.records.size(), 2u);
    EXPECT_EQ(job.records[0].alsoReportedBy,
              (std::vector<ReportedCopy>{{"Beta", kCopyAddress}, {"Beta", kB2}}));
    EXPECT_TRUE(job.records[1].alsoReportedBy.empty());
    // Each body still lies where its record says.
    for (const auto& [record, text] : {std::pair{job.records[0], wire}, {job.records[1], own}})
        EXPECT_EQ(book.substr(record.bodyOffset, record.bodyLength), text);
    // One outcome for each article fetched, kept or not: Wire, Own, Copy, Again.
    ASSERT_EQ(observer.outcomes.size(), 4u);
    const std::vector<StoryFate> fates = {StoryFate::Kept, StoryFate::Kept,
                                          StoryFate::SameAsEarlier, StoryFate::SameAsEarlier};
    for (std::size_t at = 0; at < fates.size(); ++at)
        EXPECT_EQ(observer.outcomes[at].story.fate, fates[at]) << at;
    // keptDocument 0 points Copy at the first record, Wire.
    EXPECT_EQ(observer.outcomes[2].story.keptDocument, 0u);
    EXPECT_EQ(observer.outcomes[2].title, "Copy");
    ASSERT_TRUE(observer.summary);
    // Two merged (Copy and Again) plus two written gives the four articles fetched.
    EXPECT_EQ(observer.summary->merged, 2);
    EXPECT_EQ(observer.summary->articles, 2);
    EXPECT_EQ(observer.summary->failed, 0);
}

TEST_F(SameStoryCycleTest, KeepWritesEveryArticle) {
    inputs.harvest.sameStory = SameStory::Keep;
    const BookJob& job = builtJob();
    EXPECT_EQ(builder.bookBytes.value_or(""),
              bookRecord("Wire", wire) + bookRecord("Own", own) +
                  bookRecord("Copy", withWordsChanged(wire, 0.05, 3)) + bookRecord("Again", wire));
    EXPECT_EQ(job.records.size(), 4u);
    // With Keep nothing is merged, though the texts are the same as in the test above.
    EXPECT_EQ(observer.summary->merged, 0);
}

TEST_F(SameStoryCycleTest, AStoryDeliveredBeforeIsSkippedAndTheHistoryKeepsTheKeptOnesSketches) {
    inputs.harvest.history = true;
    // The history's sketch comes from Own with a few words changed, so Own matches it by text and
    // not by address.
    const std::string sketch = StorySignature(withWordsChanged(own, 0.03, 9)).sketch().text();
    // An old line without a sketch still reads.
    writeFile(
        folder.file("history.txt"),
        "2001-03-01 http://alpha.test/old.html\r\n2001-03-04 http://alpha.test/yesterday.html " +
            sketch + "\r\n");
    const BookJob& job = builtJob();
    ASSERT_EQ(observer.outcomes.size(), 4u);
    const StoryDecision& skipped = observer.outcomes[1].story;
    EXPECT_EQ(skipped.fate, StoryFate::DeliveredBefore);
    // The skip carries the address and date of the history line it matched, not Own's new address.
    EXPECT_EQ(skipped.deliveredAddress, "http://alpha.test/yesterday.html");
    EXPECT_EQ(skipped.deliveredDate, (CivilDate{2001, 3, 4}));
    EXPECT_EQ(job.records.size(), 1u);
    EXPECT_EQ(observer.summary->skipped, 1);
    // Wire is the only record; Copy and Again are still merged into it.
    EXPECT_EQ(observer.summary->merged, 2);
    // Both old lines stay as they were, CRLF endings included, and only Wire, the one kept
    // article, is added with the run's date and its own sketch; Own, skipped, and the merged
    // copies add no line.
    EXPECT_EQ(
        readFile(folder.file("history.txt")),
        "2001-03-01 http://alpha.test/old.html\r\n2001-03-04 http://alpha.test/yesterday.html " +
            sketch + "\r\n2001-03-05 " + kWireAddress + " " + StorySignature(wire).sketch().text() +
            "\r\n");
}

TEST_F(SameStoryCycleTest, KeepSkipsNothingByText) {
    inputs.harvest.history = true;
    inputs.harvest.sameStory = SameStory::Keep;
    // This time the history sketch is Own's exact text, and still nothing is skipped under Keep.
    writeFile(folder.file("history.txt"), "2001-03-04 http://alpha.test/yesterday.html " +
                                              StorySignature(own).sketch().text() + "\r\n");
    EXPECT_EQ(builtJob().records.size(), 4u);
    EXPECT_EQ(observer.summary->skipped, 0);
}

}  // namespace
}  // namespace bm::test
