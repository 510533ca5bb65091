/*
 * Records each request of the build phase as a text event, in call order, and replays failures
 * that were set once. startProgram logs its arguments and runs onStart, then either throws a
 * pending startFailure or hands out ids counting up from nextProcess. typeItem logs the item and
 * either throws a pending typeFailure or records the process and item and runs onType. Windows are
 * visited by index. typedInto and eventsOf filter the records for assertions.
 */
#include "fake_desktop.h"

#include "converter/short_path.h"

namespace bm::test {

ProcessId FakeDesktop::startProgram(const std::vector<std::string>& arguments) {
    std::string event = "start ";
    // For example, {"/opt/pbw", "/tmp/a"} gives "start /opt/pbw|/tmp/a".
    for (std::size_t i = 0; i < arguments.size(); ++i) event += (i ? "|" : "") + arguments[i];
    events.push_back(event);
    if (onStart) onStart();
    // The event and onStart run before the throw, so a failed start still appears in events. The
    // reset makes it throw only once.
    if (startFailure) {
        Failure failure = *startFailure;
        startFailure.reset();
        throw failure;
    }
    return nextProcess++;
}

void FakeDesktop::activateProcessWindow(ProcessId process, const std::function<void()>& yield) {
    events.push_back("activate " + std::to_string(process));
    yield();
}

void FakeDesktop::typeItem(ProcessId process, const std::string& item) {
    events.push_back("type " + item);
    // A failed item is logged as an event, but it is not added to typed and onType does not run.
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
        // A visitor that returns false ends the walk at that window.
        if (!visit(id)) return;
    }
}

std::string FakeDesktop::windowTitle(WindowId window) {
    return windows.at(window).title;
}

bool FakeDesktop::requestClose(WindowId window) {
    // A window that refuses a close leaves no event.
    if (!windows.at(window).takesClose) return false;
    events.push_back("close " + windows.at(window).title);
    return true;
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
        // rfind with position 0 tests for a prefix only. "close" matches both "close <title>" and
        // "close process" events.
        if (event.rfind(prefix, 0) == 0) result.push_back(event);
    }
    return result;
}

}  // namespace bm::test
