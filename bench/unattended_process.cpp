/*
 * Runs the real program's unattended cycle for the benchmarks in three steps. writeUnattendedHome
 * lays out the data folder. startUnattended forks and execs the program on that folder, with
 * standard output sent to a given descriptor. waitUnattended blocks for that child and reports how
 * it ended. The start time is taken just before the fork and carried in UnattendedProcess, so the
 * wall time spans process creation to exit; the caller closes its own copy of the output
 * descriptor, as runProgram does with its pipe, or a reader of that pipe never sees end of file.
 */
#include "unattended_process.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace bm::bench {

namespace {

void writeHomeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

void writeUnattendedHome(const std::filesystem::path& home, const std::string& name,
                         const std::string& index, const std::string& mask,
                         const std::string& ini) {
    std::filesystem::create_directories(home / "books");
    writeHomeFile(home / "news.txt", name + "\r\n" + index + "\r\n" + mask + "\r\n");
    writeHomeFile(home / "user.txt", name + "\r\n");
    const std::string books = (home / "books").string() + "/";
    const std::string book = name + ".epub";
    writeHomeFile(home / "options.dat", name + "\r\n 1 \r\n 1 \r\n 1 \r\n 0 \r\n 0 \r\n\r\n" +
                                            books + book + "\r\n\r\n" + books + "\r\n" + book +
                                            "\r\n");
    writeHomeFile(home / "brindlemark.ini", ini);
}

UnattendedProcess startUnattended(const std::string& program, const std::filesystem::path& home,
                                  int output) {
    UnattendedProcess process;
    process.started = std::chrono::steady_clock::now();
    process.pid = fork();
    if (process.pid == 0) {
        // In the child only: the data folder goes in BRINDLEMARK_HOME and the display variables
        // are removed, so the program starts without a display.
        setenv("BRINDLEMARK_HOME", home.c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        if (dup2(output, STDOUT_FILENO) < 0) std::_Exit(2);
        close(output);
        // If execl returns, the program could not be started; _Exit ends the child at once with
        // 127, without running exit handlers copied from the parent.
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
    // On Linux wait4 reports ru_maxrss in kilobytes, so dividing by 1024 gives megabytes, for this
    // child alone.
    ended.peakMb = usage.ru_maxrss / 1024.0;
    const auto seconds = [](timeval time) { return time.tv_sec + time.tv_usec / 1e6; };
    ended.processorSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return ended;
}

}  // namespace bm::bench
