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
// "close <title>".
class FakeDesktop : public Desktop {
public:
    struct Window {
        std::string title;
        bool takesClose = true;
    };

    ProcessId startProgram(const std::vector<std::string>& arguments) override;
    void activateProcessWindow(ProcessId process, const std::function<void()>& yield) override;
    void typeItem(ProcessId process, const std::string& item) override;
    void enumerateWindows(const std::function<bool(WindowId)>& visit) override;
    std::string windowTitle(WindowId window) override;
    bool requestClose(WindowId window) override;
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
    // Runs before startProgram returns, and after each typed item.
    std::function<void()> onStart;
    std::function<void(ProcessId, const std::string&)> onType;
};

}  // namespace bm::test
