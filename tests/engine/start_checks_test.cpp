// The start-up checks, and the order in which a cycle locks and frees the window.
#include <gtest/gtest.h>

#include "cycle_fixture.h"

namespace bm::test {
namespace {

const std::vector<std::string> kControlCalls{"disable ", "enable ", "show ", "hide ", "focus "};

const std::vector<std::string> kLockAtStart{
    "disable Command1", "disable Command2", "disable Command7", "disable Text2",
    "disable Text4",    "disable Text6",    "disable Text3",    "disable Check5",
    "disable Command4", "disable Command5"};

const std::vector<std::string> kFreeAtFinish{
    "enable Command1", "hide Command6",   "focus Command1", "enable Command6", "enable Command2",
    "enable Command7", "enable Text2",    "enable Text4",   "enable Text6",    "enable Text3",
    "enable Check5",   "enable Command4", "enable Command5"};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct FailedCheck {
    const char* label;
    std::function<void(CycleTest&, RecordingDesk&)> arrange;
    const char* message;
    const char* status;
};

class StartCheckTest : public CycleTest,
                       public ::testing::WithParamInterface<std::tuple<FailedCheck, int>> {};

TEST_P(StartCheckTest, FailedCheckIsToldAndEndsInTheFinish) {
    const auto& [check, dialogs] = GetParam();
    m_desk.checks["Check4"] = dialogs;
    check.arrange(*this, m_desk);

    EXPECT_EQ(run(), CycleResult::CheckFailed);

    std::vector<std::string> told = m_desk.logOf({"message ", "status "});
    std::vector<std::string> expected;
    if (dialogs) expected.push_back(std::string("message Exclamation ") + check.message);
    expected.push_back(std::string("status ") + check.status);
    EXPECT_EQ(told, expected);
    EXPECT_EQ(m_desk.logOf(kControlCalls), joined(kLockAtStart, kFreeAtFinish));
    EXPECT_TRUE(m_transfer.fetched.empty());
    EXPECT_TRUE(builder().calls.empty());
    EXPECT_EQ(m_desk.texts["Text4"], "/books/news-YYYYMMDD.pkg");
    EXPECT_EQ(m_desk.texts["Text2"], "DD.MM.YYYY");
    EXPECT_EQ(m_desk.parseList.entries, m_catalogue.queue);
    EXPECT_FALSE(m_desk.ended);
}

const FailedCheck kChecks[] = {
    {"NoOutputFile", [](CycleTest&, RecordingDesk& d) { d.texts["Text4"] = ""; },
     "Please finish configuring this program. (Output File or Paperback location)",
     "Configuration incomplete: Output File or Paperback location"},
    {"NoConverterLocation", [](CycleTest&, RecordingDesk& d) { d.texts["Text6"] = ""; },
     "Please finish configuring this program. (Output File or Paperback location)",
     "Configuration incomplete: Output File or Paperback location"},
    // A folder is no converter; the empty toParse is not looked at any more.
    {"ConverterIsAFolder",
     [](CycleTest&, RecordingDesk& d) {
         d.texts["Text6"] = "/tmp";
         d.parseList.entries.clear();
     },
     "Cannot find Paperback. Please check settings.", "File/Path of Paperback not found."},
    {"ConverterMissing", [](CycleTest&, RecordingDesk& d) { d.texts["Text6"] += ".gone"; },
     "Cannot find Paperback. Please check settings.", "File/Path of Paperback not found."},
    // All sites dropped by double clicks; the finish brings the queue back.
    {"NoSites", [](CycleTest&, RecordingDesk& d) { d.parseList.entries.clear(); },
     "You have not chosen any sites to check.", "No download sites chosen."},
};

class StartUpTest : public CycleTest {};

INSTANTIATE_TEST_SUITE_P(Checks, StartCheckTest,
                         ::testing::Combine(::testing::ValuesIn(kChecks), ::testing::Values(0, 1)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).label) +
                                    (std::get<1>(info.param) ? "_Dialogs" : "_Quiet");
                         });

TEST_F(StartUpTest, FailedCheckWithCloseAfterCycleEndsTheProgramLast) {
    m_desk.checks["Check3"] = 1;
    m_desk.texts["Text4"] = "";
    EXPECT_EQ(run(), CycleResult::CheckFailed);
    EXPECT_TRUE(m_desk.ended);
    EXPECT_EQ(m_desk.log.back(), "endProgram");
}

TEST_F(StartUpTest, CheckThatCannotBeMadeIsReportedAndTheWindowIsFreed) {
    m_desk.texts["Text6"] = std::string("/tmp/paper\0back", 15);
    EXPECT_EQ(run(), CycleResult::CheckFailed);
    EXPECT_EQ(m_desk.statuses(),
              std::vector<std::string>{
                  "An error occurred: Invalid file name: it holds a NUL character (-5)"});
    EXPECT_EQ(m_desk.logOf(kControlCalls), joined(kLockAtStart, kFreeAtFinish));
}

TEST_F(StartUpTest, FailingDeskDuringChecksStillEndsThroughTheFinish) {
    m_desk.checks["Check4"] = 1;
    m_desk.failWhen = [first = true](const std::string& call) mutable {
        return call == "read toParse.count" && std::exchange(first, false);
    };
    EXPECT_EQ(run(), CycleResult::CheckFailed);
    EXPECT_EQ(m_desk.logOf({"message ", "status "}),
              (std::vector<std::string>{
                  "message Critical An error occurred: Desk refused read toParse.count (-7)",
                  "status An error occurred: Desk refused read toParse.count (-7)"}));
    EXPECT_EQ(m_desk.logOf(kControlCalls), joined(kLockAtStart, kFreeAtFinish));
}

TEST_F(StartUpTest, PassedChecksShowStopWithFocusAndTheFinishFreesAllInOrder) {
    indexes({"http://alpha.test/news/2001/03/05/one.html"}, {});
    m_transfer.page("http://alpha.test/news/2001/03/05/one.html", articlePage("One", "Body"));
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(m_desk.logOf(kControlCalls),
              joined(joined(kLockAtStart, {"show Command6", "focus Command6"}), kFreeAtFinish));
}

}  // namespace
}  // namespace bm::test
