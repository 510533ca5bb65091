#include "x11_fixture.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <sstream>
#include <thread>

namespace bm::test {

X11Test::X11Test() {
    ::setenv("DISPLAY", server.display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

X11Test::~X11Test() {
    for (ProcessId process : started) endProcess(static_cast<pid_t>(process));
    for (const std::string& pid : logLines("pid: ")) endProcess(std::stoi(pid));
}

void X11Test::useWindowManager() {
    if (!WindowManager::available()) GTEST_SKIP() << "no window manager (openbox) installed";
    manager = std::make_unique<WindowManager>(server.display());
}

std::string X11Test::standinScript(const std::string& switches) {
    const std::string path = folder.file("converter.sh");
    // The switches go in unquoted so one string can carry several, the paths are single-quoted,
    // and "$@" passes the script's own arguments through unchanged.
    writeFile(path, "#!/bin/sh\nexec '" + standinPath() + "' " + switches + " --log '" + logPath() +
                        "' \"$@\"\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

std::vector<std::string> X11Test::logLines(const std::string& prefix) const {
    std::vector<std::string> lines;
    std::istringstream log(readFile(logPath()));
    for (std::string line; std::getline(log, line);) {
        // rfind at position 0 matches the prefix only at the line start; an empty prefix keeps
        // every line.
        if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
    }
    return lines;
}

void X11Test::activate(ProcessId process) {
    // The activation is polled every 20 ms until it reports done, with no time limit.
    const std::unique_ptr<Activation> activation = desktop.activateProcessWindow(process);
    while (!activation->poll()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

bool X11Test::runEventsUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    QElapsedTimer waited;
    waited.start();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(limit).count();
    // Events are processed in slices of at most 20 ms, so done is rechecked at least that often;
    // the final call reports whether it holds, even after the limit.
    while (!done() && waited.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

bool X11Test::waitForFile(const std::string& path, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!fileExists(path)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::string X11Test::standinPath() {
    return BM_STANDIN_PATH;
}

}  // namespace bm::test
