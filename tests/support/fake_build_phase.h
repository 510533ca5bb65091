#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/build_phase.h"
#include "engine/clock.h"

namespace bm::test {

// A build road that records each job and the bytes the book source holds
// when the build begins, and ends with the outcome it is given, from the
// clock (as soon as the clock's calls are run).
class FakeBuildPhase : public BuildPhase {
public:
    explicit FakeBuildPhase(Clock& clock) : m_clock(clock) {}

    bool needsConverter() const override { return converter; }
    void build(const BookJob& job, CycleObserver& observer, Done done) override;
    void stop() override { stops += 1; }
    void abandon() override;

    bool converter = true;
    BuildOutcome outcome = BuildOutcome::Built;
    // When set, the build ends only when the test calls finishBuild().
    bool waitForTest = false;
    // When set, a build writes these bytes at the job's path as it begins
    // (as a converter does), whatever its outcome.
    std::optional<std::string> writesBook;
    void finishBuild();

    std::vector<BookJob> jobs;
    std::optional<std::string> bookBytes;  // nothing: no book source at the build
    int stops = 0;
    int abandons = 0;

private:
    Clock& m_clock;
    Done m_done;
    std::unique_ptr<ScheduledCall> m_call;
};

}  // namespace bm::test
