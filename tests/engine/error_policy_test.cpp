#include "engine/error_policy.h"

#include <gtest/gtest.h>

#include "recording_desk.h"

namespace bm::test {
namespace {

TEST(ErrorPolicyTest, ReportTextWritesTheNumberAsItStands) {
    EXPECT_EQ(ErrorPolicy::reportText(Failure(404, "HTTP 404 Not Found")),
              "An error occurred: HTTP 404 Not Found (-404)");
    EXPECT_EQ(ErrorPolicy::reportText(Failure(-7, "Odd")), "An error occurred: Odd (--7)");
    EXPECT_EQ(ErrorPolicy::reportText(Failure(0, "")), "An error occurred:  (-0)");
}

TEST(ErrorPolicyTest, FailedStepGoesToStatusOnlyWhenDialogsAreOff) {
    RecordingDesk desk;
    desk.checks["Check4"] = 0;
    ErrorPolicy policy(desk);
    EXPECT_FALSE(policy.run([] { throw Failure(75, "Cannot write"); }));
    EXPECT_EQ(desk.log, (std::vector<std::string>{"status An error occurred: Cannot write (-75)"}));
}

TEST(ErrorPolicyTest, FailedStepShowsCriticalBoxBeforeStatusWhenDialogsAreOn) {
    RecordingDesk desk;
    desk.checks["Check4"] = 1;
    ErrorPolicy policy(desk);
    policy.run([] { throw Failure(9, "Out"); });
    EXPECT_EQ(desk.log, (std::vector<std::string>{"message Critical An error occurred: Out (-9)",
                                                  "status An error occurred: Out (-9)"}));
}

TEST(ErrorPolicyTest, OtherExceptionsAreReportedAsInternalFailures) {
    RecordingDesk desk;
    ErrorPolicy policy(desk);
    EXPECT_FALSE(policy.run([] { throw std::length_error("too long"); }));
    EXPECT_EQ(desk.statusText, "An error occurred: too long (-51)");
}

TEST(ErrorPolicyTest, CompletedStepReportsNothing) {
    RecordingDesk desk;
    ErrorPolicy policy(desk);
    int ran = 0;
    EXPECT_TRUE(policy.run([&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(desk.log.empty());
}

TEST(ErrorPolicyTest, FailedTestCountsAsHolding) {
    RecordingDesk desk;
    ErrorPolicy policy(desk);
    EXPECT_TRUE(policy.test([]() -> bool { throw Failure(5, "Invalid"); }));
    EXPECT_FALSE(policy.test([] { return false; }));
    EXPECT_EQ(desk.statuses(), std::vector<std::string>{"An error occurred: Invalid (-5)"});
}

}  // namespace
}  // namespace bm::test
