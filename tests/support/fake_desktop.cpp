/*
 * Stands in for the desktop: each request is appended to one event list as text, a failure set by
 * the test is thrown once and then cleared, and the windows vector serves as the window list,
 * indexed by WindowId. Activations count down polls and bump the desktop's shared poll counter.
 */
#include "support/fake_desktop.h"

#include "engine/file_ops.h"

namespace bm::test {

ProcessId FakeDesktop::startProgram(const std::vector<std::string>& arguments) {
    std::string event = "start ";
    // Arguments are joined with '|', so {"a", "b"} gives "start a|b".
    for (std::size_t i = 0; i < arguments.size(); ++i) event += (i ? "|" : "") + arguments[i];
    events.push_back(event);
    // onStart runs before a startFailure is thrown, so it sees failed starts too; a failed start
    // takes no process id.
    if (onStart) onStart();
    if (startFailure) {
        Failure failure = *startFailure;
        startFailure.reset();
        throw failure;
    }
    return nextProcess++;
}

namespace {

class FakeActivation final : public Activation {
public:
    // The poll count is copied here, so changing activationPolls later affects only new
    // activations.
    FakeActivation(FakeDesktop& desktop, std::optional<Failure> failure)
        : m_desktop(desktop), m_failure(std::move(failure)), m_left(desktop.activationPolls) {}

    bool poll() override {
        ++m_desktop.polls;
        if (m_failure) throw *m_failure;
        // With the default of 1 the first poll returns true; a count of 0 or less also finishes at
        // the first poll.
        return --m_left <= 0;
    }

private:
    FakeDesktop& m_desktop;
    std::optional<Failure> m_failure;
    int m_left;
};

}  // namespace

std::unique_ptr<Activation> FakeDesktop::activateProcessWindow(ProcessId process) {
    events.push_back("activate " + std::to_string(process));
    // The failure moves into this one activation, which then throws it at every poll.
    std::optional<Failure> failure = std::move(activationFailure);
    activationFailure.reset();
    return std::make_unique<FakeActivation>(*this, std::move(failure));
}

void FakeDesktop::typeItem(ProcessId process, const std::string& item) {
    events.push_back("type " + item);
    // A failed type shows in events but not in typed, and onType does not run.
    if (typeFailure) {
        Failure failure = *typeFailure;
        typeFailure.reset();
        throw failure;
    }
    typed.emplace_back(process, item);
    if (onType) onType(process, item);
}

void FakeDesktop::enumerateWindows(const std::function<bool(WindowId)>& visit) {
    for (WindowId id = 0; id < windows.size(); ++id) {
        if (!visit(id)) return;
    }
}

std::string FakeDesktop::windowTitle(WindowId window) {
    return windows.at(window).title;
}

bool FakeDesktop::requestClose(WindowId window) {
    // A refused close is not recorded.
    if (!windows.at(window).takesClose) return false;
    events.push_back("close " + windows.at(window).title);
    return true;
}

void FakeDesktop::closeProcessWindows(ProcessId process) {
    events.push_back("close process " + std::to_string(process));
}

std::string FakeDesktop::shortPath(const std::string& path) const {
    return existingPathOrEmpty(path);
}

std::vector<std::string> FakeDesktop::typedInto(ProcessId process) const {
    std::vector<std::string> items;
    for (const auto& [target, item] : typed) {
        if (target == process) items.push_back(item);
    }
    return items;
}

std::vector<std::string> FakeDesktop::eventsOf(const std::string& prefix) const {
    std::vector<std::string> result;
    for (const std::string& event : events) {
        if (event.rfind(prefix, 0) == 0) result.push_back(event);
    }
    return result;
}

}  // namespace bm::test
