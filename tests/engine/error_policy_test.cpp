/*
 * Tests for ErrorPolicy. reportText writes a Failure as "An error occurred: <text> (-<number>)",
 * putting the minus in front of the number as written. run reports any throwing step through the
 * ErrorReporter and returns false. test reports a throw and counts it as holding. Reports keeps
 * every reported text in order.
 */
#include "engine/error_policy.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace bm::test {
namespace {

// Collects each text given to errorReported, in order, so a test can compare the whole sequence at
// once.
struct Reports : ErrorReporter {
    void errorReported(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

TEST(ErrorPolicyTest, ReportTextWritesTheNumberAsItStands) {
    EXPECT_EQ(ErrorPolicy::reportText(Failure(404, "HTTP 404 Not Found")),
              "An error occurred: HTTP 404 Not Found (-404)");
    // A negative number shows a doubled minus because the minus goes in front of -7 as it stands.
    EXPECT_EQ(ErrorPolicy::reportText(Failure(-7, "Odd")), "An error occurred: Odd (--7)");
}

TEST(ErrorPolicyTest, FailedStepIsReportedAndTheCallerGoesOn) {
    Reports reports;
    ErrorPolicy policy(reports);
    EXPECT_FALSE(policy.run([] { throw Failure(75, "Cannot write"); }));
    // A std::runtime_error has no number of its own; the expected texts below show it is reported
    // with 51.
    EXPECT_FALSE(policy.run([] { throw std::runtime_error("bad"); }));
    // A step that does not throw returns true and reports nothing, so only two texts are expected.
    EXPECT_TRUE(policy.run([] {}));
    EXPECT_EQ(reports.texts, (std::vector<std::string>{"An error occurred: Cannot write (-75)",
                                                       "An error occurred: bad (-51)"}));
}

TEST(ErrorPolicyTest, FailedTestCountsAsHolding) {
    Reports reports;
    ErrorPolicy policy(reports);
    EXPECT_TRUE(policy.test([]() -> bool { throw Failure(5, "x"); }));
    // A test that returns false is not an error: it yields false and adds no report, so the count
    // stays at one.
    EXPECT_FALSE(policy.test([] { return false; }));
    EXPECT_EQ(reports.texts.size(), 1u);
}

}  // namespace
}  // namespace bm::test
