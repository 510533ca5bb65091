#include "x11_desktop.h"

#include <X11/keysym.h>

#include <chrono>
#include <thread>

#include "converter/short_path.h"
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

// Polls until done() holds or the deadline passes, yielding on every pass.
template <class Condition>
bool pollUntil(SteadyClock::time_point deadline, const std::function<void()>& yield,
               Condition done) {
    for (;;) {
        if (done()) return true;
        if (SteadyClock::now() >= deadline) return false;
        if (yield) yield();
        std::this_thread::sleep_for(kPollPass);
    }
}

}  // namespace

X11Desktop::X11Desktop(std::string displayName) : m_connection(std::move(displayName)) {}

ProcessId X11Desktop::startProgram(const std::vector<std::string>& arguments) {
    // A program that needs the display should not be started without one.
    m_connection.display();
    return m_launcher.start(arguments);
}

void X11Desktop::activateProcessWindow(ProcessId process, const std::function<void()>& yield) {
    if (process <= 0) throw Failure(failure::kDesktop, "No converter process to activate");
    X11Windows windows(m_connection);
    const auto deadline = SteadyClock::now() + std::chrono::seconds(kActivationSeconds);
    XWindow window = 0;
    bool ended = false;
    pollUntil(deadline, yield, [&] {
        window = windows.viewableWindowOf(process);
        ended = !window && m_launcher.hasEnded(process);
        return window != 0 || ended;
    });
    if (ended)
        throw Failure(failure::kDesktop,
                      "The converter (" + processText(process) + ") ended before showing a window");
    if (!window)
        throw Failure(failure::kDesktop, "No window of the converter (" + processText(process) +
                                             ") appeared within " +
                                             std::to_string(kActivationSeconds) + " seconds");
    auto focused = [&] { return windows.focusOwner() == process; };
    if (windows.managerActivates()) {
        windows.requestActivation(window);
        if (pollUntil(std::min(deadline, SteadyClock::now() + kManagerGrace), yield, focused))
            return;
    }
    windows.setFocusDirectly(window);
    if (!pollUntil(std::max(deadline, SteadyClock::now() + kPollPass), yield, focused))
        throw Failure(failure::kDesktop, "The window of the converter (" + processText(process) +
                                             ") did not take the focus");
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

std::string X11Desktop::shortPath(const std::string& path) const {
    return existingPathOrEmpty(path);
}

}  // namespace bm
