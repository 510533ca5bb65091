#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bm::test {

// A program the test started and stops again, even when the test fails.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { stop(); }

    // Output goes to /dev/null; extraFd stays open in the child when >= 0.
    void start(const std::vector<std::string>& arguments, int extraFd = -1);
    // SIGTERM, a bounded wait, then SIGKILL.
    void stop();
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

// An Xvfb of the test's own, on the first free display number (-displayfd).
class XvfbServer {
public:
    XvfbServer();
    const std::string& display() const { return m_display; }

private:
    ChildProcess m_process;
    std::string m_display;
};

// An EWMH window manager (openbox) on a display, if it is installed.
class WindowManager {
public:
    static bool available();
    explicit WindowManager(const std::string& display);

private:
    ChildProcess m_process;
};

// Ends a process given by number (a stand-in started through the desktop).
void endProcess(pid_t pid);

}  // namespace bm::test
