#pragma once

#include <string>

#include "converter/desktop.h"
#include "process_launcher.h"
#include "x11_connection.h"

namespace bm {

// The Desktop on an X11 server, through Xlib and XTest. Works with an EWMH
// window manager and on a bare server without one. The connection is opened
// on first use; without a display every operation fails with a clear
// description.
class X11Desktop : public Desktop {
public:
    // An empty name means $DISPLAY.
    explicit X11Desktop(std::string displayName = {});

    ProcessId startProgram(const std::vector<std::string>& arguments) override;
    std::unique_ptr<Activation> activateProcessWindow(ProcessId process) override;
    void typeItem(ProcessId process, const std::string& item) override;
    void enumerateWindows(const std::function<bool(WindowId)>& visit) override;
    std::string windowTitle(WindowId window) override;
    bool requestClose(WindowId window) override;
    void closeProcessWindows(ProcessId process) override;
    std::string shortPath(const std::string& path) const override;

    // Seconds that activation waits for the program's window.
    static constexpr int kActivationSeconds = 10;

private:
    void checkFocusOwner(ProcessId process);

    X11Connection m_connection;
    ProcessLauncher m_launcher;
};

}  // namespace bm
