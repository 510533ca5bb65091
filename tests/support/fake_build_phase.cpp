/*
 * Records each job and the book source's bytes at build time, then ends the build through
 * finishBuild(), from a zero-delay clock call unless the test holds it; abandon() drops the
 * pending callback so it never fires.
 */
#include "support/fake_build_phase.h"

#include <fstream>
#include <sstream>

namespace bm::test {

void FakeBuildPhase::build(const BookJob& job, CycleObserver&, Done done) {
    jobs.push_back(job);
    std::ifstream in(job.bookSourcePath, std::ios::binary);
    if (in) {
        std::ostringstream bytes;
        bytes << in.rdbuf();
        bookBytes = bytes.str();
    } else {
        bookBytes.reset();
    }
    if (writesBook) std::ofstream(job.packagePath, std::ios::binary) << *writesBook;
    m_done = std::move(done);
    if (!waitForTest) m_call = m_clock.callAfter(0, [this] { finishBuild(); });
}

void FakeBuildPhase::finishBuild() {
    // Moved out before the call, so done may start another build that sets m_done again without
    // having it cleared afterwards.
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done) done(outcome);
}

void FakeBuildPhase::abandon() {
    ++abandons;
    m_call.reset();
    m_done = nullptr;
}

}  // namespace bm::test
