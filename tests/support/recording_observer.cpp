/*
 * Records each call a cycle makes on its observer, both as a line in one ordered log and in
 * per-kind lists that mirror what the window would show. Every log line starts with a fixed word,
 * and logOf, statuses and errors rebuild their views by filtering on those words. The hooks
 * onStatus and duringReport let a test act from inside a notification.
 */
#include "support/recording_observer.h"

namespace bm::test {

void RecordingObserver::errorReported(const std::string& reportText) {
    log.push_back("error " + reportText);
    // The hook runs after the entry is logged, so anything it triggers lands after this error in
    // the log.
    if (duringReport) duringReport();
}

void RecordingObserver::startRefused(const std::string& message, const std::string& status) {
    // startRefused and cycleRefused share one refusals list; the log tells them apart by "refused"
    // with the status versus "busy" with the message.
    refusals.push_back(message);
    log.push_back("refused " + status);
}

void RecordingObserver::cycleRefused(const std::string& message) {
    refusals.push_back(message);
    log.push_back("busy " + message);
}

void RecordingObserver::cycleRunning(const std::string& datedTitle,
                                     const std::string& datedOutputFile) {
    log.push_back("running " + datedTitle + "|" + datedOutputFile);
}

void RecordingObserver::statusChanged(const std::string& text) {
    log.push_back("status " + text);
    if (onStatus) onStatus(text);
}

void RecordingObserver::sectionsChanged(const std::vector<QueueEntry>& left) {
    // Replaces the list rather than appending, because each call carries every section still left.
    sections.clear();
    std::string entry = "sections ";
    for (const QueueEntry& section : left) {
        sections.push_back(section.name);
        // A comma goes before every name except the first, e.g. sections A and B give "sections
        // A,B"; an empty list logs "sections " with a trailing space.
        entry += (sections.size() > 1 ? "," : "") + section.name;
    }
    log.push_back(entry);
}

void RecordingObserver::documentsAdded(const std::vector<std::string>& addresses) {
    documents.insert(documents.end(), addresses.begin(), addresses.end());
    log.push_back("documents " + std::to_string(addresses.size()));
}

void RecordingObserver::documentDone() {
    // Each finished document removes the oldest address, as from a queue; a call with no addresses
    // left only logs.
    if (!documents.empty()) documents.erase(documents.begin());
    log.push_back("done");
}

void RecordingObserver::progressChanged(int done, int total) {
    log.push_back("progress " + std::to_string(done) + "/" + std::to_string(total));
}

void RecordingObserver::articleDone(const ArticleOutcome& outcome) {
    outcomes.push_back(outcome);
}

void RecordingObserver::indexFailed(const IndexFailure& failure) {
    indexFailures.push_back(failure);
    log.push_back("index failed " + failure.site);
}

void RecordingObserver::cycleSummary(const CycleSummary& given) {
    // Overwrites any earlier summary, so only the last is kept; the log records only that a
    // summary came.
    summary = given;
    log.push_back("summary");
}

void RecordingObserver::cycleFinished(CycleResult finished) {
    result = finished;
    // resultName gives "?" for a value outside the enum.
    log.push_back(std::string("finished ") + resultName(finished));
}

std::vector<std::string> RecordingObserver::logOf(const std::vector<std::string>& prefixes) const {
    std::vector<std::string> entries;
    for (const std::string& entry : log)
        for (const std::string& prefix : prefixes)
            if (entry.rfind(prefix, 0) == 0) {
                entries.push_back(entry);
                break;
            }
    return entries;
}

std::vector<std::string> RecordingObserver::statuses() const {
    std::vector<std::string> texts;
    for (const std::string& entry : logOf({"status ", "error ", "refused ", "busy "}))
        texts.push_back(entry.substr(entry.find(' ') + 1));
    return texts;
}

std::vector<std::string> RecordingObserver::errors() const {
    std::vector<std::string> texts;
    // 6 is the length of "error ", so report text that contains spaces comes back whole.
    for (const std::string& entry : logOf({"error "})) texts.push_back(entry.substr(6));
    return texts;
}

const char* resultName(CycleResult result) {
    switch (result) {
        case CycleResult::CheckFailed:
            return "CheckFailed";
        case CycleResult::Refused:
            return "Refused";
        case CycleResult::NoNews:
            return "NoNews";
        case CycleResult::Stopped:
            return "Stopped";
        case CycleResult::Built:
            return "Built";
        case CycleResult::Unbuilt:
            return "Unbuilt";
        case CycleResult::Undelivered:
            return "Undelivered";
    }
    return "?";
}

}  // namespace bm::test
