#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bm {

using ProcessId = long;
using WindowId = unsigned long;

// What the build phase needs of the desktop the converter runs on. Every
// operation throws Failure with a clear description when it cannot be done.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Starts arguments[0] with the remaining arguments, without a shell and
    // detached from this program, in a normal window. Returns the process id
    // at once, without waiting for the program to be ready.
    virtual ProcessId startProgram(const std::vector<std::string>& arguments) = 0;

    // Gives the focus to a top-level window of the process. The program has
    // usually just been started, so this waits (calling yield on every pass,
    // at most 10 seconds) until such a window is mapped.
    virtual void activateProcessWindow(ProcessId process, const std::function<void()>& yield) = 0;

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

    // The path itself when something exists there, else empty: there are no
    // short names here.
    virtual std::string shortPath(const std::string& path) const = 0;
};

}  // namespace bm
