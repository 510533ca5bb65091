/*
 * Checks the status line that reportSuccess writes at the end of a cycle. The title comes from the
 * desk's Text2 box, and the elapsed time is the fake clock's current seconds minus the start
 * passed in. The time is shown in its shortest form inside "Process on <title> complete in <n>
 * seconds.", with two spaces before "seconds".
 */
#include <gtest/gtest.h>

#include <string>

#include "converter/converter_driver.h"
#include "fake_desk.h"
#include "fake_desktop.h"
#include "support/fake_clock.h"

namespace bm::test {
namespace {

struct ReportCase {
    double start;
    double end;
    const char* shown;
};

class SuccessReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(SuccessReportTest, ShowsTheElapsedSecondsInShortestForm) {
    FakeDesk desk;
    FakeDesktop desktop;
    FakeClock clock;
    desk.texts["Text2"] = "05.03.2001";
    clock.seconds = GetParam().end;
    ConverterDriver driver(desk, desktop, clock, "/tmp");
    driver.reportSuccess(GetParam().start);
    EXPECT_EQ(desk.status(),
              std::string("Process on 05.03.2001 complete in ") + GetParam().shown + "  seconds.");
}

INSTANTIATE_TEST_SUITE_P(
    Elapsed, SuccessReportTest,
    ::testing::Values(ReportCase{1000.0, 1073.5, "73.5"}, ReportCase{5.0, 15.0, "10"},
                      ReportCase{0.0, 12.345678, "12.34568"}, ReportCase{7.0, 7.25, "0.25"},
                      ReportCase{100.0, 100.0, "0"}, ReportCase{0.0, 1234567.0, "1234567"},
                      // A cycle from 23:59:50 to 00:01:03 on a
                      // clock that does not wrap at midnight.
                      ReportCase{86390.0, 86463.0, "73"}));

// Text2 is used as written, even with extra words. Only one status line is written.
TEST(SuccessReport, UsesTheClockOfTheEndAndTheDatedTitleAsShown) {
    FakeDesk desk;
    FakeDesktop desktop;
    FakeClock clock;
    desk.texts["Text2"] = "News of 06.03.2001";
    clock.date = {2001, 3, 6};
    clock.seconds = 50.5;
    ConverterDriver driver(desk, desktop, clock, "/tmp");
    driver.reportSuccess(10.0);
    EXPECT_EQ(desk.statuses,
              std::vector<std::string>{"Process on News of 06.03.2001 complete in 40.5  seconds."});
}

}  // namespace
}  // namespace bm::test
