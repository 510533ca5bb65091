#include "unattended_process.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace bm::bench {

UnattendedProcess startUnattended(const std::string& program, const std::filesystem::path& home,
                                  int output) {
    UnattendedProcess process;
    process.started = std::chrono::steady_clock::now();
    process.pid = fork();
    if (process.pid == 0) {
        setenv("BRINDLEMARK_HOME", home.c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        if (dup2(output, STDOUT_FILENO) < 0) std::_Exit(2);
        close(output);
        execl(program.c_str(), program.c_str(), "/auto", nullptr);
        std::_Exit(127);
    }
    return process;
}

UnattendedExit waitUnattended(const UnattendedProcess& process) {
    int status = 0;
    rusage usage{};
    wait4(process.pid, &status, 0, &usage);
    UnattendedExit ended;
    ended.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - process.started).count();
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ended.peakMb = usage.ru_maxrss / 1024.0;
    const auto seconds = [](timeval time) { return time.tv_sec + time.tv_usec / 1e6; };
    ended.processorSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return ended;
}

}  // namespace bm::bench
