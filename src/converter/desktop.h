#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bm {

using ProcessId = long;
using WindowId = unsigned long;

// Giving the focus to a program's window, which takes a while: the program
// has usually just been started. The caller polls it from its event loop.
class Activation {
public:
    virtual ~Activation() = default;
    // True once the window has the focus. Throws Failure when it cannot
    // happen: the program ended, no window came within the time allowed, or
    // the window did not take the focus.
    virtual bool poll() = 0;
};

// What the build phase needs of the desktop the converter runs on. Every
// operation throws Failure with a clear description when it cannot be done.
// None of them waits for long: the window stays live.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Starts arguments[0] with the remaining arguments, without a shell and
    // detached from this program, in a normal window. Returns the process id
    // at once, without waiting for the program to be ready.
    virtual ProcessId startProgram(const std::vector<std::string>& arguments) = 0;

    // Begins giving the focus to a top-level window of the process; poll
    // the activation until it is done (at most about 10 seconds).
    virtual std::unique_ptr<Activation> activateProcessWindow(ProcessId process) = 0;

    // Types one script item into the window that has the focus: "{TAB}" and
    // "{ENTER}" are keys, any other item is typed character for character.
    // Nothing is typed unless the focused window belongs to the process.
    // Returns once the keys have been delivered.
    virtual void typeItem(ProcessId process, const std::string& item) = 0;

    // Calls visit once for every top-level window of every program, mapped
    // or not, until visit returns false.
    virtual void enumerateWindows(const std::function<bool(WindowId)>& visit) = 0;
    // The window's title (UTF-8), empty when it has none or is gone.
    virtual std::string windowTitle(WindowId window) = 0;
    // Asks the window to close. Returns false, and does nothing, when the
    // window does not take close requests.
    virtual bool requestClose(WindowId window) = 0;
    // Asks every top-level window of the process to close.
    virtual void closeProcessWindows(ProcessId process) = 0;

    // The path itself when something exists there, else empty: there are no
    // short names here.
    virtual std::string shortPath(const std::string& path) const = 0;
};

}  // namespace bm
