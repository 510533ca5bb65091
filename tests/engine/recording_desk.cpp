/*
 * Records what the cycle does to the main window so tests can check it afterwards. Each call that
 * changes something builds its log text and passes it through record(), which first asks failWhen
 * and throws if it says yes. Only then is the entry logged and the state changed. Each read passes
 * "read <what>" through readCheck() instead and is never logged. All state sits in public maps and
 * lists that tests fill beforehand and inspect afterwards. RecordingParseList keeps its own
 * entries but logs and checks through the desk it was built with, and onStatus and onYield let a
 * test act whenever the cycle sets the status or yields.
 */
#include "recording_desk.h"

#include <algorithm>

#include "text/failure.h"

namespace bm::test {

namespace {

// Every refusal that failWhen asks for carries this code, which differs from the 9 that
// requireIndex throws, so a test can tell the two apart.
constexpr long kDeskFailure = 7;

// An empty failWhen never throws, so a desk with no failWhen set accepts every call.
void failIfAsked(const std::function<bool(const std::string&)>& failWhen, const std::string& call) {
    if (failWhen && failWhen(call)) throw Failure(kDeskFailure, "Desk refused " + call);
}

// Throws before any element is touched, for any index below zero or at or past the size; for
// example, index 2 on a list of two throws.
template <class List>
void requireIndex(const List& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        throw Failure(9, "Subscript out of range");
}

}  // namespace

// Gives the word used in "message <icon> <text>" log entries; "?" is returned only for a value
// outside the three enumerators.
const char* iconName(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return "Information";
        case MessageIcon::Exclamation:
            return "Exclamation";
        case MessageIcon::Critical:
            return "Critical";
    }
    return "?";
}

// This is a read, so failWhen is asked about "read toParse.count" and nothing is logged.
int RecordingParseList::count() const {
    m_desk.readCheck("toParse.count");
    return static_cast<int>(entries.size());
}

QueueEntry RecordingParseList::entry(int index) const {
    m_desk.readCheck("toParse.entry");
    requireIndex(entries, index);
    return entries[static_cast<std::size_t>(index)];
}

// A newly added entry always starts at row 0 until setRow changes it.
void RecordingParseList::add(const std::string& name) {
    m_desk.record("toParse.add " + name);
    entries.push_back(QueueEntry{name, 0});
}

// The call is logged before the range check, so an out-of-range index still leaves
// "toParse.setRow" in the log before it throws.
void RecordingParseList::setRow(int index, int row) {
    m_desk.record("toParse.setRow " + std::to_string(index) + " " + std::to_string(row));
    requireIndex(entries, index);
    entries[static_cast<std::size_t>(index)].row = row;
}

// As with setRow, the entry is logged before the range check; erasing the entry moves every later
// one down by one index.
void RecordingParseList::remove(int index) {
    m_desk.record("toParse.remove " + std::to_string(index));
    requireIndex(entries, index);
    entries.erase(entries.begin() + index);
}

void RecordingParseList::clear() {
    m_desk.record("toParse.clear");
    entries.clear();
}

// parseList holds a reference to this desk and uses it for all its logging and read checks.
RecordingDesk::RecordingDesk() : parseList(*this) {}

// failIfAsked runs first, so a refused call neither reaches the log nor, because each setter
// records before it stores, changes any state.
void RecordingDesk::record(const std::string& entry) {
    failIfAsked(failWhen, entry);
    log.push_back(entry);
}

void RecordingDesk::readCheck(const std::string& what) const {
    failIfAsked(failWhen, "read " + what);
}

// A control that was never set reads as an empty string; failWhen is asked with "read " followed
// by the control's name.
std::string RecordingDesk::text(std::string_view control) const {
    readCheck(std::string(control));
    const auto found = texts.find(control);
    return found == texts.end() ? std::string() : found->second;
}

void RecordingDesk::setText(std::string_view control, const std::string& text) {
    record("setText " + std::string(control) + "=" + text);
    texts[std::string(control)] = text;
}

// A control that was never set reads as check state 0.
CheckState RecordingDesk::checked(std::string_view control) const {
    readCheck(std::string(control));
    const auto found = checks.find(control);
    return found == checks.end() ? 0 : found->second;
}

void RecordingDesk::setChecked(std::string_view control, CheckState state) {
    record("setChecked " + std::string(control) + "=" + std::to_string(state));
    checks[std::string(control)] = state;
}

void RecordingDesk::setEnabled(std::string_view control, bool on) {
    record((on ? "enable " : "disable ") + std::string(control));
    enabled[std::string(control)] = on;
}

void RecordingDesk::setVisible(std::string_view control, bool on) {
    record((on ? "show " : "hide ") + std::string(control));
    visible[std::string(control)] = on;
}

void RecordingDesk::setFocus(std::string_view control) {
    record("focus " + std::string(control));
    focused = control;
}

std::string RecordingDesk::outputFolder() const {
    readCheck("outputFolder");
    return folder;
}

std::string RecordingDesk::outputName() const {
    readCheck("outputName");
    return name;
}

ParseList& RecordingDesk::toParse() {
    return parseList;
}

int RecordingDesk::toDownloadCount() const {
    readCheck("toDownloadCount");
    return static_cast<int>(downloads.size());
}

std::string RecordingDesk::toDownloadItem(int index) const {
    readCheck("toDownloadItem");
    requireIndex(downloads, index);
    return downloads[static_cast<std::size_t>(index)];
}

void RecordingDesk::toDownloadAdd(const std::string& address) {
    record("toDownload.add " + address);
    downloads.push_back(address);
}

void RecordingDesk::toDownloadRemove(int index) {
    record("toDownload.remove " + std::to_string(index));
    requireIndex(downloads, index);
    downloads.erase(downloads.begin() + index);
}

void RecordingDesk::toDownloadClear() {
    record("toDownload.clear");
    downloads.clear();
}

// Unlike the other reads, this one asks nothing of failWhen.
std::string RecordingDesk::status() const {
    return statusText;
}

// onStatus runs after the entry is logged and the text is stored, so the hook already sees
// status() return the new text.
void RecordingDesk::setStatus(const std::string& text) {
    record("status " + text);
    statusText = text;
    if (onStatus) onStatus(text);
}

void RecordingDesk::messageBox(const std::string& text, MessageIcon icon) {
    record(std::string("message ") + iconName(icon) + " " + text);
}

// onYield lets a test step in at each point where the cycle yields, for example to change the
// desk's state mid-cycle.
void RecordingDesk::yield() {
    record("yield");
    if (onYield) onYield();
}

void RecordingDesk::endProgram() {
    record("endProgram");
    ended = true;
}

bool RecordingDesk::allStop() const {
    readCheck("allStop");
    return stopFlag;
}

void RecordingDesk::setAllStop(bool stop) {
    record(stop ? "allStop set" : "allStop clear");
    stopFlag = stop;
}

// Keeps the entries whose start equals one of the prefixes, tested with compare(0, p.size(), p);
// an empty prefix keeps every entry.
std::vector<std::string> RecordingDesk::logOf(const std::vector<std::string>& prefixes) const {
    std::vector<std::string> kept;
    for (const std::string& entry : log) {
        const bool wanted = std::any_of(prefixes.begin(), prefixes.end(), [&](const auto& p) {
            return entry.compare(0, p.size(), p) == 0;
        });
        if (wanted) kept.push_back(entry);
    }
    return kept;
}

std::vector<std::string> RecordingDesk::statuses() const {
    std::vector<std::string> texts;
    // 7 is the length of "status ", so what remains is the text exactly as setStatus received it.
    for (const std::string& entry : logOf({"status "})) texts.push_back(entry.substr(7));
    return texts;
}

}  // namespace bm::test
