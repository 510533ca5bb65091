// The finish: what every cycle leaves behind, "Close after cycle", late Stop.
#include <gtest/gtest.h>

#include <algorithm>

#include "cycle_fixture.h"

namespace bm::test {
namespace {

using Texts = std::vector<std::string>;

const std::string kDoc = "http://alpha.test/news/2001/03/05/1.html";

class FinishTest : public CycleTest {
public:
    void oneDocument() {
        indexes({kDoc}, {});
        m_transfer.page(kDoc, articlePage("One", "First"));
    }
};

struct Ending {
    const char* label;
    std::function<void(FinishTest&)> arrange;
    CycleResult result;
};

class EveryFinishTest : public FinishTest, public ::testing::WithParamInterface<Ending> {
public:
    void arrange() { GetParam().arrange(*this); }
};

TEST_P(EveryFinishTest, RemovesTheBookSourceAndFreesTheWindow) {
    writeFile(bookPath(), "left by a run that was cut short");
    arrange();
    EXPECT_EQ(run(), GetParam().result);
    EXPECT_FALSE(readFile(bookPath()));
    EXPECT_TRUE(m_desk.downloads.empty());
    EXPECT_EQ(m_desk.parseList.entries, m_catalogue.queue);
    EXPECT_FALSE(m_desk.stopFlag);
    EXPECT_FALSE(m_desk.visible["Command6"]);
    for (const char* control : {"Command1", "Command2", "Command6", "Command7", "Text2", "Text4",
                                "Text6", "Text3", "Check5", "Command4", "Command5"})
        EXPECT_TRUE(m_desk.enabled[control]) << control;
    EXPECT_EQ(m_desk.focused, "Command1");
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EveryFinishTest,
    ::testing::Values(
        Ending{"Built", [](FinishTest& t) { t.oneDocument(); }, CycleResult::Built},
        Ending{"CheckFailed", [](FinishTest& t) { t.m_desk.texts["Text6"] = ""; },
               CycleResult::CheckFailed},
        Ending{"NoNews", [](FinishTest& t) { t.indexes({}, {}); }, CycleResult::NoNews},
        Ending{"StoppedInIndexPhase",
               [](FinishTest& t) {
                   t.oneDocument();
                   t.m_transfer.onFetch = [&t](const std::string&) { t.m_cycle->stop(); };
               },
               CycleResult::Stopped},
        Ending{"StoppedInDocumentPhase",
               [](FinishTest& t) {
                   t.oneDocument();
                   t.indexes({kDoc, kDoc}, {});
                   t.m_transfer.onFetch = [&t](const std::string& url) {
                       if (url == kDoc) t.m_cycle->stop();
                   };
               },
               CycleResult::Stopped},
        Ending{"StoppedInBuildPhase",
               [](FinishTest& t) {
                   t.oneDocument();
                   t.builder().outcome = BuildOutcome::Stopped;
               },
               CycleResult::Stopped},
        Ending{"BuildFailed",
               [](FinishTest& t) {
                   t.oneDocument();
                   t.builder().duringBuild = [] { throw Failure(1001, "no converter"); };
               },
               CycleResult::Unbuilt}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FinishTest, StepsRunInTheirOrderAfterTheSuccessReport) {
    oneDocument();
    run();
    // From the document phase's yield on, leaving out the refill of toParse.
    const auto phaseYield = std::find(m_desk.log.rbegin(), m_desk.log.rend(), "yield").base();
    Texts tail;
    for (auto entry = phaseYield; entry != m_desk.log.end(); ++entry)
        if (entry->rfind("toParse.", 0) != 0) tail.push_back(*entry);
    EXPECT_EQ(tail,
              (Texts{"toDownload.remove 0", "enable Command1", "setText Text2=DD.MM.YYYY",
                     "setText Text4=/books/news-YYYYMMDD.pkg", "hide Command6", "allStop clear",
                     "toDownload.clear", "focus Command1", "enable Command6", "enable Command2",
                     "enable Command7", "enable Text2", "enable Text4", "enable Text6",
                     "enable Text3", "enable Check5", "enable Command4", "enable Command5"}));
}

TEST_F(FinishTest, CloseAfterCycleEndsTheProgramAsTheLastAct) {
    m_desk.checks["Check3"] = 1;
    oneDocument();
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_TRUE(m_desk.ended);
    EXPECT_EQ(m_desk.log.back(), "endProgram");
}

TEST_F(FinishTest, UntickedCloseAfterCycleLeavesTheWindowIdle) {
    oneDocument();
    run();
    EXPECT_FALSE(m_desk.ended);
}

TEST_F(FinishTest, FailedCloseAfterCycleTestCountsAsTicked) {
    oneDocument();
    m_desk.failWhen = [](const std::string& call) { return call == "read Check3"; };
    run();
    EXPECT_TRUE(m_desk.ended);
}

TEST_F(FinishTest, FailedStepOfTheFinishIsReportedAndTheRestRuns) {
    oneDocument();
    m_desk.failWhen = [](const std::string& call) { return call == "hide Command6"; };
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(m_desk.statusText, "An error occurred: Desk refused hide Command6 (-7)");
    EXPECT_EQ(m_desk.log.back(), "enable Command5");
    EXPECT_FALSE(readFile(bookPath()));
}

TEST_F(FinishTest, LateStopIsDroppedAndDoesNotStopTheNextCycle) {
    oneDocument();
    builder().duringBuild = [this] { m_cycle->stop(); };
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_FALSE(m_desk.stopFlag);
    builder().duringBuild = nullptr;
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(builder().calls,
              (Texts{"buildPackage", "reportSuccess 1000", "buildPackage", "reportSuccess 1000"}));
}

TEST_F(FinishTest, StopButtonDisablesItselfRaisesTheFlagAndSaysSo) {
    m_cycle->stop();
    EXPECT_EQ(m_desk.log, (Texts{"disable Command6", "allStop set",
                                 "status Please wait, stopping process..."}));
}

TEST_F(FinishTest, BookSourceThatCannotBeExaminedIsReportedAndTheFinishGoesOn) {
    // A folder name longer than a name may be: nothing can be created or
    // looked up in it.
    const std::string folder = m_folder + "/" + std::string(300, 'x');
    FakeBuildPhase builder(folder + "/temp.dat");
    NewsCycle cycle(m_desk, m_transfer, m_catalogue, m_clock, builder, folder);
    EXPECT_EQ(cycle.bookSourcePath(), folder + "/temp.dat");
    oneDocument();
    EXPECT_EQ(cycle.start(), CycleResult::Built);
    const Texts statuses = m_desk.statuses();
    ASSERT_GE(statuses.size(), 2u);
    EXPECT_EQ(statuses[statuses.size() - 2], "An error occurred: Cannot examine " + folder +
                                                 "/temp.dat: File name too long (-75)");
    EXPECT_EQ(statuses.back(),
              "An error occurred: Cannot delete " + folder + "/temp.dat: File name too long (-75)");
    EXPECT_EQ(m_desk.log.back(), "enable Command5");
}

}  // namespace
}  // namespace bm::test
