#include "process_launcher.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "text/failure.h"

extern char** environ;

namespace bm {

namespace {

Failure cannotStart(const std::string& path, int error) {
    return Failure(failure::kFileNotFound,
                   "Cannot start \"" + path + "\": " + std::strerror(error));
}

// posix_spawn reports most exec failures, but a file that is not executable
// is worth a clear message before anything is started.
void checkStartable(const std::string& path) {
    if (path.empty()) throw Failure(failure::kFileNotFound, "No program to start");
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw cannotStart(path, errno);
    if (!S_ISREG(info.st_mode)) throw cannotStart(path, EISDIR);
    if (::access(path.c_str(), X_OK) != 0) throw cannotStart(path, errno);
}

class SpawnAttributes {
public:
    SpawnAttributes() {
        posix_spawnattr_init(&m_attributes);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        // Its own session, so signals meant for this program's terminal or
        // process group do not reach it; default signal handling, nothing blocked.
        posix_spawnattr_setflags(
            &m_attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        posix_spawnattr_setsigdefault(&m_attributes, &all);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    const posix_spawnattr_t* get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

}  // namespace

ProcessLauncher::~ProcessLauncher() {
    reapEnded();
}

ProcessId ProcessLauncher::start(const std::vector<std::string>& arguments) {
    reapEnded();
    if (arguments.empty()) throw Failure(failure::kFileNotFound, "No program to start");
    checkStartable(arguments[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    SpawnAttributes attributes;
    pid_t process = 0;
    const int error = ::posix_spawn(&process, arguments[0].c_str(), nullptr, attributes.get(),
                                    argv.data(), environ);
    if (error != 0) throw cannotStart(arguments[0], error);
    m_running.push_back(process);
    return process;
}

bool ProcessLauncher::hasEnded(ProcessId process) {
    reapEnded();
    return std::find(m_running.begin(), m_running.end(), process) == m_running.end() &&
           ::kill(static_cast<pid_t>(process), 0) != 0;
}

void ProcessLauncher::reapEnded() {
    std::erase_if(m_running, [](ProcessId process) {
        int status = 0;
        const pid_t result = ::waitpid(static_cast<pid_t>(process), &status, WNOHANG);
        // ECHILD: somebody else has reaped it already.
        return result == process || (result < 0 && errno == ECHILD);
    });
}

}  // namespace bm
