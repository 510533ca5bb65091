#pragma once

#include <QStringList>
#include <memory>
#include <string>

class QProcess;

namespace bm::test {

// How a run of the program ended.
struct ProgramRun {
    bool finished = false;  // false: it was still running at the limit, and was killed
    bool crashed = false;   // it ended by a signal rather than by exiting
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program as cron would: on the data folder home, with no display
// and no proxy from the environment; waits at most timeoutMs.
ProgramRun runProgram(const std::string& program, const QStringList& arguments,
                      const std::string& home, int timeoutMs = 60'000);

// The program started as runProgram starts it (or on a display), left running while the test
// goes on; killed when dropped while it still runs.
class ProgramProcess {
public:
    // display: the X display it is given (none when empty).
    ProgramProcess(const std::string& program, const QStringList& arguments,
                   const std::string& home, const std::string& display = {});
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    long long pid() const;
    void signal(int number);
    // Waits at most timeoutMs for its end (killing it after that).
    ProgramRun wait(int timeoutMs = 60'000);

private:
    std::unique_ptr<QProcess> m_process;
};

}  // namespace bm::test
