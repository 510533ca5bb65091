#include "x11_desktop.h"

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>

#include "engine/file_ops.h"
#include "text/failure.h"
#include "x11_keyboard.h"
#include "x11_windows.h"

namespace bm {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr auto kPollPass = std::chrono::milliseconds(20);
// How long a window manager gets to carry out an activation request before
// the focus is set directly.
constexpr auto kManagerGrace = std::chrono::seconds(2);

std::string processText(ProcessId process) {
    return "process " + std::to_string(process);
}

// The steps of an activation, each looked at when polled: wait for a
// viewable window; ask the window manager (if one takes requests) and give
// it a grace period; then set the focus directly and wait a last pass.
class X11Activation final : public Activation {
public:
    X11Activation(X11Connection& connection, ProcessLauncher& launcher, ProcessId process)
        : m_windows(connection),
          m_launcher(launcher),
          m_process(process),
          m_deadline(SteadyClock::now() + std::chrono::seconds(X11Desktop::kActivationSeconds)) {}

    bool poll() override {
        const auto now = SteadyClock::now();
        if (!m_window) return findWindow(now);
        if (m_windows.focusOwner() == m_process) return true;
        if (now < m_focusDeadline) return false;
        if (m_direct) {
            throw Failure(failure::kDesktop, "The window of the converter (" +
                                                 processText(m_process) +
                                                 ") did not take the focus");
        }
        setDirectly(now);
        return false;
    }

private:
    bool findWindow(SteadyClock::time_point now) {
        m_window = m_windows.viewableWindowOf(m_process);
        if (!m_window) {
            if (m_launcher.hasEnded(m_process))
                throw Failure(failure::kDesktop, "The converter (" + processText(m_process) +
                                                     ") ended before showing a window");
            if (now >= m_deadline)
                throw Failure(failure::kDesktop,
                              "No window of the converter (" + processText(m_process) +
                                  ") appeared within " +
                                  std::to_string(X11Desktop::kActivationSeconds) + " seconds");
            return false;
        }
        if (m_windows.managerActivates()) {
            m_windows.requestActivation(m_window);
            m_focusDeadline = std::min(m_deadline, now + kManagerGrace);
        } else {
            setDirectly(now);
        }
        return m_windows.focusOwner() == m_process;
    }

    void setDirectly(SteadyClock::time_point now) {
        m_windows.setFocusDirectly(m_window);
        m_direct = true;
        m_focusDeadline = std::max(m_deadline, now + kPollPass);
    }

    X11Windows m_windows;
    ProcessLauncher& m_launcher;
    ProcessId m_process;
    SteadyClock::time_point m_deadline;
    SteadyClock::time_point m_focusDeadline;
    XWindow m_window = 0;
    bool m_direct = false;
};

}  // namespace

X11Desktop::X11Desktop(std::string displayName) : m_connection(std::move(displayName)) {}

ProcessId X11Desktop::startProgram(const std::vector<std::string>& arguments) {
    // A program that needs the display should not be started without one.
    m_connection.display();
    return m_launcher.start(arguments);
}

std::unique_ptr<Activation> X11Desktop::activateProcessWindow(ProcessId process) {
    if (process <= 0) throw Failure(failure::kDesktop, "No converter process to activate");
    m_connection.display();
    return std::make_unique<X11Activation>(m_connection, m_launcher, process);
}

void X11Desktop::checkFocusOwner(ProcessId process) {
    const ProcessId owner = X11Windows(m_connection).focusOwner();
    if (owner == process && process > 0) return;
    const std::string where =
        owner ? "a window of " + processText(owner) : std::string("no program's window");
    throw Failure(failure::kDesktop, "Nothing was typed: the keyboard focus is on " + where +
                                         ", not on the converter's (" + processText(process) + ")");
}

void X11Desktop::typeItem(ProcessId process, const std::string& item) {
    X11Keyboard keyboard(m_connection);
    checkFocusOwner(process);
    if (item == "{TAB}") {
        keyboard.typeKey(XK_Tab);
    } else if (item == "{ENTER}") {
        keyboard.typeKey(XK_Return);
    } else {
        keyboard.typeText(item);
    }
}

void X11Desktop::enumerateWindows(const std::function<bool(WindowId)>& visit) {
    for (XWindow window : X11Windows(m_connection).topLevelClients()) {
        if (!visit(window)) return;
    }
}

std::string X11Desktop::windowTitle(WindowId window) {
    return X11Windows(m_connection).title(window);
}

bool X11Desktop::requestClose(WindowId window) {
    X11Windows windows(m_connection);
    if (!windows.takesDeleteRequests(window)) return false;
    windows.sendDeleteRequest(window);
    return true;
}

void X11Desktop::closeProcessWindows(ProcessId process) {
    X11Windows windows(m_connection);
    for (XWindow window : windows.topLevelClients()) {
        if (windows.processOf(window) == process && windows.takesDeleteRequests(window))
            windows.sendDeleteRequest(window);
    }
}

std::string X11Desktop::shortPath(const std::string& path) const {
    return existingPathOrEmpty(path);
}

}  // namespace bm
