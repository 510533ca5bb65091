#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/x11/x11_desktop.h"
#include "support/temp_folder.h"
#include "xvfb_server.h"

namespace bm::test {

// A test with an Xvfb of its own: DISPLAY names it for the programs the test
// starts, and Qt programs use the xcb platform on it.
class X11Test : public ::testing::Test {
protected:
    X11Test();
    ~X11Test() override;

    // Starts the window manager, or skips the test when there is none.
    void useWindowManager();

    // Writes an executable script that starts the stand-in converter with the
    // given switches and a log in the temporary folder; returns its path.
    std::string standinScript(const std::string& switches);
    std::string logPath() const { return folder.file("standin.log"); }
    // The lines of the stand-in's log that start with prefix, without it.
    std::vector<std::string> logLines(const std::string& prefix) const;

    // Gives the process's window the focus, polling the activation as the
    // converter road does.
    void activate(ProcessId process);

    // Runs Qt's event loop until done holds, at most limit.
    static bool runEventsUntil(const std::function<bool()>& done, std::chrono::seconds limit);

    // Waits (bounded) until a file is at path.
    static bool waitForFile(const std::string& path, std::chrono::seconds limit);

    static std::string standinPath();

    TempFolder folder;
    XvfbServer server;
    std::unique_ptr<WindowManager> manager;
    X11Desktop desktop{server.display()};
    std::vector<ProcessId> started;
};

}  // namespace bm::test
