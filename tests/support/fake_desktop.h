#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "converter/desktop.h"
#include "text/failure.h"

namespace bm::test {

// A desktop that records what the build phase asks of it, in one event list:
// "start <arguments separated by |>", "activate <pid>", "type <item>",
// "close <title>", "close process <pid>". An activation is done at its
// first poll unless told otherwise.
class FakeDesktop : public Desktop {
public:
    struct Window {
        std::string title;
        bool takesClose = true;
    };

    ProcessId startProgram(const std::vector<std::string>& arguments) override;
    std::unique_ptr<Activation> activateProcessWindow(ProcessId process) override;
    void typeItem(ProcessId process, const std::string& item) override;
    void enumerateWindows(const std::function<bool(WindowId)>& visit) override;
    std::string windowTitle(WindowId window) override;
    bool requestClose(WindowId window) override;
    void closeProcessWindows(ProcessId process) override;
    std::string shortPath(const std::string& path) const override;

    // The items typed into a process, in order.
    std::vector<std::string> typedInto(ProcessId process) const;
    // Events that start with prefix.
    std::vector<std::string> eventsOf(const std::string& prefix) const;

    std::vector<std::string> events;
    std::vector<Window> windows;
    std::vector<std::pair<ProcessId, std::string>> typed;
    ProcessId nextProcess = 100;
    // When set, the next calls of that kind throw it (once each).
    std::optional<Failure> startFailure;
    std::optional<Failure> typeFailure;
    std::optional<Failure> activationFailure;
    // Polls an activation takes before it is done.
    int activationPolls = 1;
    int polls = 0;
    // Runs before startProgram returns, and after each typed item.
    std::function<void()> onStart;
    std::function<void(ProcessId, const std::string&)> onType;
};

}  // namespace bm::test
