#pragma once

#include <string>
#include <vector>

#include "converter/desktop.h"

namespace bm {

// Starts programs detached from this one (own session, no shell) and reaps
// them once they have ended, so no zombie is left behind.
class ProcessLauncher {
public:
    ProcessLauncher() = default;
    ProcessLauncher(const ProcessLauncher&) = delete;
    ProcessLauncher& operator=(const ProcessLauncher&) = delete;
    ~ProcessLauncher();

    // Throws Failure when arguments[0] cannot be started.
    ProcessId start(const std::vector<std::string>& arguments);

    // Whether a process started here has ended (it is reaped then).
    bool hasEnded(ProcessId process);

private:
    void reapEnded();

    std::vector<ProcessId> m_running;
};

}  // namespace bm
