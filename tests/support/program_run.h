#pragma once

#include <QStringList>
#include <string>

namespace bm::test {

// How a run of the program ended.
struct ProgramRun {
    bool finished = false;  // false: it was still running at the limit, and was killed
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program as cron would: on the data folder home, with no display
// and no proxy from the environment; waits at most timeoutMs.
ProgramRun runProgram(const std::string& program, const QStringList& arguments,
                      const std::string& home, int timeoutMs = 60'000);

}  // namespace bm::test
