// The finish of every cycle, the success report, the build phase's ends, and
// a window closed in the middle of a cycle.
#include "cycle_fixture.h"

namespace bm::test {
namespace {

// oneArticle gives the first site's index a single link, kA1, and the second none, with kA1 served
// as an article, so the cycle reaches the build with one record.
class FinishTest : public CycleTest {
public:
    void oneArticle() {
        indexes({kA1}, {});
        articles({kA1});
    }
};

// One way a cycle can end: label names the instantiated test, arrange prepares the fixture before
// run, and result is what run must return.
struct EndCase {
    const char* label;
    std::function<void(FinishTest&)> arrange;
    CycleResult result;
};

class EveryFinishTest : public FinishTest, public ::testing::WithParamInterface<EndCase> {};

// Every case starts with a book source left on disk. Whatever the end, the file must be gone, the
// observer's last log line must be "finished <result>", and no transfer may still be waiting.
TEST_P(EveryFinishTest, RemovesTheBookSourceAndSaysSoLast) {
    writeFile(bookPath(), "left by an interrupted run");
    GetParam().arrange(*this);
    EXPECT_EQ(run(), GetParam().result);
    EXPECT_FALSE(fileExists(bookPath()));
    EXPECT_EQ(observer.log.back(), std::string("finished ") + resultName(GetParam().result));
    EXPECT_EQ(transfer.waiting(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EveryFinishTest,
    ::testing::Values(
        EndCase{"CheckFailed", [](FinishTest& t) { t.queue({}); }, CycleResult::CheckFailed},
        EndCase{"NoNews", [](FinishTest& t) { t.indexes({}, {}); }, CycleResult::NoNews},
        EndCase{"Built", [](FinishTest& t) { t.oneArticle(); }, CycleResult::Built},
        EndCase{"StoppedInTheBuild",
                [](FinishTest& t) {
                    t.oneArticle();
                    // The fake builder's outcome decides how the build phase reports back to the
                    // cycle.
                    t.builder.outcome = BuildOutcome::Stopped;
                },
                CycleResult::Stopped},
        EndCase{"Unbuilt",
                [](FinishTest& t) {
                    t.oneArticle();
                    t.builder.outcome = BuildOutcome::Unbuilt;
                },
                CycleResult::Unbuilt}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FinishTest, SuccessReportGivesTheDatedTitleAndTheSecondsTheCycleTook) {
    oneArticle();
    builder.waitForTest = true;
    begin();
    drive();
    // waitForTest holds the build open until finishBuild, so these 73.5 seconds pass inside the
    // cycle and are the time the success report gives.
    clock.seconds += 73.5;
    builder.finishBuild();
    EXPECT_EQ(cycle->result(), CycleResult::Built);
    EXPECT_EQ(observer.statuses().back(),
              "Process on 05.03.2001 complete in 73.5  seconds; the book is " + folder.path() +
                  "/news0305.pkg.");
}

// A trailing ".0" is dropped and only the decimals needed are kept. For example, 12.0f gives "12"
// and 0.25f gives "0.25".
TEST_F(FinishTest, SecondsAreWrittenInTheirShortestForm) {
    EXPECT_EQ(CycleRun::secondsText(73.5f), "73.5");
    EXPECT_EQ(CycleRun::secondsText(12.0f), "12");
    EXPECT_EQ(CycleRun::secondsText(0.25f), "0.25");
    // 123456.7f keeps its last decimal, so the text is not cut to six significant digits.
    EXPECT_EQ(CycleRun::secondsText(123456.7f), "123456.7");
}

// The cycle's date, 5 March 2001, gives both the title "05.03.2001" and the package name
// news0305.pkg. unattended and buildAttempts pass from inputs to the job unchanged.
TEST_F(FinishTest, JobCarriesWhatTheCycleComputedAtStart) {
    oneArticle();
    inputs.unattended = true;
    inputs.harvest.buildAttempts = 3;
    run();
    ASSERT_EQ(builder.jobs.size(), 1u);
    const BookJob& job = builder.jobs[0];
    EXPECT_EQ(job.title, "05.03.2001");
    EXPECT_EQ(job.packagePath, folder.path() + "/news0305.pkg");
    EXPECT_EQ(job.bookSourcePath, bookPath());
    EXPECT_EQ(job.signature, "ZARN");
    EXPECT_EQ(job.date, (CivilDate{2001, 3, 5}));
    EXPECT_TRUE(job.unattended);
    EXPECT_EQ(job.buildAttempts, 3);
}

TEST_F(FinishTest, StopDuringTheBuildIsLeftToTheRoad) {
    oneArticle();
    builder.waitForTest = true;
    begin();
    drive();
    // Stop during the build goes to the builder once. The cycle stays unfinished until the builder
    // comes back with Stopped.
    cycle->stop();
    EXPECT_FALSE(cycle->finished());
    EXPECT_EQ(builder.stops, 1);
    builder.outcome = BuildOutcome::Stopped;
    builder.finishBuild();
    EXPECT_EQ(cycle->result(), CycleResult::Stopped);
    EXPECT_EQ(observer.statuses().back(), "User stopped process before session completed.");
}

// The second article stalls, so the cycle is still harvesting, with the book source written, when
// abandon is called. abandon ends the cycle as Stopped, removes the file, builds nothing and
// leaves no transfer waiting.
TEST_F(FinishTest, ClosingMidCycleTakesTheStopPathAndRemovesTheBookSource) {
    indexes({kA1, "http://alpha.test/news/2001/03/05/a2.html"}, {});
    articles({kA1});
    transfer.stall("http://alpha.test/news/2001/03/05/a2.html");
    begin();
    // deliverAll delivers every transfer that is not stalled: both index pages and kA1.
    transfer.deliverAll();
    ASSERT_TRUE(fileExists(bookPath()));
    cycle->abandon();
    EXPECT_EQ(cycle->result(), CycleResult::Stopped);
    EXPECT_FALSE(fileExists(bookPath()));
    EXPECT_TRUE(builder.jobs.empty());
    EXPECT_EQ(transfer.waiting(), 0u);
    EXPECT_EQ(observer.statuses().back(), "User stopped process before session completed.");
}

TEST_F(FinishTest, ClosingDuringTheBuildAbandonsTheRoad) {
    oneArticle();
    builder.waitForTest = true;
    begin();
    drive();
    // Closing during the build goes to the builder once. The cycle still ends as Stopped, with the
    // book source removed.
    cycle->abandon();
    EXPECT_EQ(builder.abandons, 1);
    EXPECT_EQ(cycle->result(), CycleResult::Stopped);
    EXPECT_FALSE(fileExists(bookPath()));
}

// Once the cycle has finished, stop, abandon and dropSection do nothing: the observer log does not
// grow.
TEST_F(FinishTest, NothingHappensAfterTheFinish) {
    oneArticle();
    run();
    const std::size_t logged = observer.log.size();
    cycle->stop();
    cycle->abandon();
    cycle->dropSection("Alpha");
    EXPECT_EQ(observer.log.size(), logged);
}

}  // namespace
}  // namespace bm::test
