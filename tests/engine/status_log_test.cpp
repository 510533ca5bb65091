// The log a run leaves on standard output, for each way a cycle can end.
#include "engine/status_log.h"

#include <unistd.h>

#include <sstream>

#include "cycle_fixture.h"

namespace bm::test {
namespace {

// Fixture over CycleTest whose runs report to a StatusLog as well as to the recording observer, so
// a test can read the log's text after the cycle has been driven to its end.
class StatusLogTest : public CycleTest {
protected:
    // Runs the cycle telling both the recording observer and the log.
    std::string logOfRun(bool verbose = false) {
        // Each call builds a fresh stream, log and cycle and replaces any cycle an earlier call
        // left in the fixture, so one test can run twice and compare the two texts.
        std::ostringstream out;
        StatusLog log(out, verbose);
        // The pair passes each event to the fixture's recording observer and to the log, so the
        // fixture's own checks still see the run.
        ObserverPair both(observer, log);
        cycle = std::make_unique<CycleRun>(inputs, transfer, clock, BuildRoads{builder, nullptr},
                                           both, folder.path());
        // The cycle is started and then driven; the returned text is all the log wrote over the
        // whole run.
        cycle->start();
        drive();
        return out.str();
    }

public:
    // Another run's cycle on the same data folder.
    std::unique_ptr<CycleLock> otherCycle;
};

// One row of the outcome table. Label names the test instance, arrange sets up the fixture before
// the run, and log is the expected output with the names FOLDER and PID still in it.
struct LogCase {
    const char* label;
    std::function<void(StatusLogTest&)> arrange;
    std::string log;
};

class LogOfOutcomeTest : public StatusLogTest, public ::testing::WithParamInterface<LogCase> {};

// Replaces each occurrence of name in text with value. The next search starts where the last
// replacement began.
void replaceAll(std::string& text, const std::string& name, const std::string& value) {
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at))
        text.replace(at, name.size(), value);
}

// The table names the data folder FOLDER and this process PID.
TEST_P(LogOfOutcomeTest, ReadsAtAGlance) {
    // Arrange runs before logOfRun, so the pages, failures and locks it sets are in place when the
    // cycle starts.
    GetParam().arrange(*this);
    std::string expected = GetParam().log;
    // Only the expected text is changed, for values known at run time: the temporary folder's path
    // and this process's id.
    replaceAll(expected, "FOLDER", folder.path());
    replaceAll(expected, "PID", std::to_string(getpid()));
    EXPECT_EQ(logOfRun(), expected);
}

// The summary's closing part when a package was built. It still holds FOLDER, which the test swaps
// after the strings are joined.
const std::string kBookLine = "package FOLDER/news0305.pkg";

INSTANTIATE_TEST_SUITE_P(
    Outcomes, LogOfOutcomeTest,
    ::testing::Values(
        LogCase{"BuiltWithAFailedArticle",
                [](StatusLogTest& t) {
                    // Two articles: the first page is served and the second fails with 404. The
                    // log then shows the error line with the negated code, the failed article
                    // line, and a summary of 1 article and 1 failed.
                    t.indexes({kA1, kA2}, {});
                    t.transfer.page(kA1, articlePage("First & foremost", "B"));
                    t.transfer.fail(kA2, 404, "HTTP 404 Not Found");
                },
                "Parsing HTML document...\n"
                "Grabbing body of document...\n"
                "[1/2] First & foremost\n"
                "An error occurred: HTTP 404 Not Found (-404)\n"
                "[2/2] failed: " +
                    kA2 +
                    ": HTTP 404 Not Found\n"
                    "Process on 05.03.2001 complete in 0  seconds; the book is "
                    "FOLDER/news0305.pkg.\n"
                    "Book: 1 articles from 1 sites; 0 images; 1 failed; 0 skipped as delivered "
                    "before; " +
                    kBookLine + "\n"},
        // The site and the address that failed, and the count in the summary.
        LogCase{
            "IndexFailed",
            [](StatusLogTest& t) {
                // The Beta index fails with 500 while the other article still goes through. The
                // summary's site count carries "(1 index failed)".
                t.indexes({kA1}, {});
                t.articles({kA1});
                t.transfer.fail(kBetaIndex, 500, "HTTP 500 Internal Server Error");
            },
            "Parsing HTML document...\n"
            "An error occurred: HTTP 500 Internal Server Error (-500)\n"
            "index failed: Beta: " +
                kBetaIndex +
                ": HTTP 500 Internal Server Error\n"
                "Grabbing body of document...\n"
                "[1/1] T " +
                kA1 +
                "\n"
                "Process on 05.03.2001 complete in 0  seconds; the book is "
                "FOLDER/news0305.pkg.\n"
                "Book: 1 articles from 1 sites (1 index failed); 0 images; 0 failed; 0 skipped as "
                "delivered before; " +
                kBookLine + "\n"},
        LogCase{"AnotherCycleHoldsTheDataFolder",
                [](StatusLogTest& t) {
                    t.indexes({kA1}, {});
                    // The lock is kept in the fixture, so it stays taken for the whole run. The
                    // log then holds only the refusal naming this process's id, with no summary.
                    t.otherCycle = std::make_unique<CycleLock>(t.folder.path());
                    ASSERT_TRUE(t.otherCycle->acquire());
                },
                "Another cycle is running in this data folder (process PID).\n"},
        LogCase{
            "NoNews", [](StatusLogTest& t) { t.indexes({}, {}); },
            "Parsing HTML document...\n"
            "No news to report.\n"
            "Book: 0 articles from 0 sites; 0 images; 0 failed; 0 skipped as delivered before; no "
            "package built\n"},
        LogCase{"RefusedAtStart", [](StatusLogTest& t) { t.queue({}); },
                "No download sites chosen.\n"},
        LogCase{"UnbuiltBook",
                [](StatusLogTest& t) {
                    // The builder reports Unbuilt, so no completion line is written. The summary
                    // ends in "no package built" instead of the package path.
                    t.indexes({kA1}, {});
                    t.articles({kA1});
                    t.builder.outcome = BuildOutcome::Unbuilt;
                },
                "Parsing HTML document...\n"
                "Grabbing body of document...\n"
                "[1/1] T " +
                    kA1 +
                    "\n"
                    "Book: 1 articles from 1 sites; 0 images; 0 failed; 0 skipped as delivered "
                    "before; no "
                    "package built\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// The same data is run twice. The quiet log holds no transfer states, while the verbose one holds
// host lookups and the closing "Done.", each with a space before its newline.
TEST_F(StatusLogTest, VerboseAddsEveryTransferState) {
    indexes({kA1}, {});
    articles({kA1});
    const std::string quiet = logOfRun();
    EXPECT_EQ(quiet.find("Looking up host"), std::string::npos);
    const std::string verbose = logOfRun(true);
    EXPECT_NE(verbose.find("Looking up host: alpha.test \n"), std::string::npos) << verbose;
    EXPECT_NE(verbose.find("Done. \n"), std::string::npos);
}

TEST_F(StatusLogTest, UntitledArticleAndMessageLinesReadAsLines) {
    // An article with an empty title is shown as (untitled), after its one-based position and the
    // total.
    EXPECT_EQ(StatusLog::articleLine({3, 12, "http://a/x", "", std::nullopt}), "[3/12] (untitled)");
    std::ostringstream out;
    StatusLog log(out, false);
    // A lone carriage return and a CR-LF pair each become one line break, and a final newline is
    // added. The two lone returns here leave an empty line between the first two lines.
    log.note("First line.\r\rSecond line.\r\nThird.");
    EXPECT_EQ(out.str(), "First line.\n\nSecond line.\nThird.\n");
}

}  // namespace
}  // namespace bm::test

namespace bm::test {
namespace {

// Positions print one-based, so keptDocument 0 reads as [1]. A skipped article names its own
// address, the earlier address and the delivered date as year-month-day.
TEST(StoryLogLines, MergedAndSkippedArticlesSayWhichStoryTheyAre) {
    ArticleOutcome merged{4, 6, "http://b/x", "Crack in dam wall", std::nullopt, {}};
    merged.story.fate = StoryFate::SameAsEarlier;
    merged.story.keptDocument = 0;
    EXPECT_EQ(StatusLog::articleLine(merged), "[4/6] same story as [1]: Crack in dam wall");
    ArticleOutcome skipped{1, 2, "http://a/new", "Reservoir", std::nullopt, {}};
    skipped.story.fate = StoryFate::DeliveredBefore;
    skipped.story.deliveredAddress = "http://a/old";
    skipped.story.deliveredDate = {2001, 3, 4};
    EXPECT_EQ(StatusLog::articleLine(skipped),
              "[1/2] skipped as delivered before: http://a/new (same story as http://a/old, "
              "2001-03-04)");
    // A failure says why, whatever the text would have told.
    skipped.failure = "HTTP 500";
    EXPECT_EQ(StatusLog::articleLine(skipped), "[1/2] failed: http://a/new: HTTP 500");
    // The merged part appears because its count is not zero; the table's summaries, with nothing
    // merged, leave it out. Images and failures are printed even at 0.
    CycleSummary summary;
    summary.articles = 4;
    summary.sites = 2;
    summary.merged = 2;
    summary.skipped = 1;
    summary.package = "/b/n.epub";
    summary.built = true;
    EXPECT_EQ(StatusLog::summaryLine(summary),
              "Book: 4 articles from 2 sites; 0 images; 0 failed; 2 near-duplicates merged; 1 "
              "skipped as "
              "delivered before; package /b/n.epub");
}

// The last group counts, in order, articles left out by the limit, by age and by the filters, then
// those taken from the feed's text. Zero counts are dropped, the left-out clause goes when its
// three counts are all 0, and a count of 1 reads "article".
TEST(SiteLogLines, SayWhatTheSitesSettingsLeftOutAndWhatCameFromTheFeed) {
    EXPECT_EQ(StatusLog::siteLine({"Alpha", SectionState::Read, 3, {}, {17, 2, 1, 3}}),
              "Alpha: index read: 3 articles; left out: 17 by the limit, 2 by age, 1 by the "
              "filters; 3 from the feed's text");
    EXPECT_EQ(StatusLog::siteLine({"Beta", SectionState::Read, 1, {}, {0, 0, 4, 0}}),
              "Beta: index read: 1 article; left out: 4 by the filters");
    EXPECT_EQ(StatusLog::siteLine({"Gamma", SectionState::Read, 5, {}, {0, 0, 0, 5}}),
              "Gamma: index read: 5 articles; 5 from the feed's text");
    // An article dropped by the site's filters gets its own line form: position, total and title,
    // with no address.
    ArticleOutcome filtered;
    filtered.index = 2;
    filtered.total = 4;
    filtered.title = "Weather: storm";
    filtered.filteredOut = true;
    EXPECT_EQ(StatusLog::articleLine(filtered),
              "[2/4] left out by the site's filters: Weather: storm");
}

}  // namespace
}  // namespace bm::test
