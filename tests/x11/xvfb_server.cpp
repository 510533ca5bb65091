/*
 * Starts and stops helper programs for the X11 tests. ChildProcess spawns a program by full path
 * with its output silenced, and ends it with SIGTERM and then SIGKILL. XvfbServer launches Xvfb
 * and learns its display number through a pipe. WindowManager launches openbox and blocks until
 * openbox has taken over a test window. findProgram supplies each program's path from three fixed
 * folders, and waitEnded does the bounded reaping shared by stop and endProcess.
 */
#include "xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "x_client.h"

extern char** environ;

namespace bm::test {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kStartTimeout = std::chrono::seconds(20);

// Polls waitpid every 20 ms until the child is reaped or the limit passes. A waitpid error also
// counts as ended, and the do-while makes at least one check even for a zero limit.
bool waitEnded(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    do {
        const pid_t result = ::waitpid(pid, nullptr, WNOHANG);
        if (result == pid || result < 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < deadline);
    return false;
}

// Tries the folders in order and returns the first executable match, or an empty string when none
// is found.
std::string findProgram(const std::string& name) {
    for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
        const std::string path = folder + name;
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return {};
}

}  // namespace

void ChildProcess::start(const std::vector<std::string>& arguments, int extraFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    (void)extraFd;  // inherited: it is not close-on-exec
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // posix_spawn does no PATH search, so argv[0] must be a full path such as findProgram gives.
    const int error = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        // With m_pid back at -1, the destructor's stop() has nothing to end.
        m_pid = -1;
        throw std::runtime_error("cannot start " + arguments[0]);
    }
}

void ChildProcess::stop() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    // Waits up to five seconds after SIGTERM; only a child still running then is killed and reaped
    // with a blocking wait.
    if (!waitEnded(m_pid, std::chrono::seconds(5))) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
}

XvfbServer::XvfbServer() {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    try {
        m_process.start({findProgram("Xvfb"), "-displayfd", std::to_string(fds[1]), "-screen", "0",
                         "1024x768x24", "-nolisten", "tcp", "-noreset"},
                        fds[1]);
    } catch (...) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw;
    }
    ::close(fds[1]);
    // The parent's write end is closed above, so Xvfb exiting makes read return 0, which ends the
    // loop early.
    std::string number;
    const auto deadline = Clock::now() + kStartTimeout;
    // Xvfb writes the number and a newline; for example, "1\n", read in one or more pieces, gives
    // m_display ":1". A 100 ms poll timeout only rechecks the deadline.
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd reader{fds[0], POLLIN, 0};
        if (::poll(&reader, 1, 100) <= 0) continue;
        char buffer[32];
        const ssize_t count = ::read(fds[0], buffer, sizeof buffer);
        if (count <= 0) break;
        number.append(buffer, count);
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) throw std::runtime_error("Xvfb did not start");
    m_display = ":" + number.substr(0, number.find('\n'));
}

bool WindowManager::available() {
    return !findProgram("openbox").empty();
}

WindowManager::WindowManager(const std::string& display) {
    // openbox takes its display from DISPLAY, which the test has set.
    m_process.start({findProgram("openbox"), "--sm-disable"});
    TestClient client(display);
    // Returns only after the window manager manages a window, so the tests that follow do not race
    // its startup.
    if (!client.waitForWindowManager(kStartTimeout))
        throw std::runtime_error("the window manager did not start");
}

void endProcess(pid_t pid) {
    // A pid that cannot be signalled is left alone; otherwise the wait is bounded to five seconds.
    if (pid <= 0 || ::kill(pid, SIGKILL) != 0) return;
    waitEnded(pid, std::chrono::seconds(5));
}

}  // namespace bm::test
