#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/cycle_observer.h"

namespace bm::test {

// The window as a cycle sees it. Keeps the lists as the window would show
// them and logs every call: "refused <status>", "busy <message>" (another
// cycle holds the folder), "index failed <site>", "running <title>|<output>",
// "status <text>", "error <text>", "sections <names,...>", "documents
// <count>", "done", "progress <k>/<n>", "finished".
class RecordingObserver : public CycleObserver {
public:
    void errorReported(const std::string& reportText) override;
    void startRefused(const std::string& message, const std::string& status) override;
    void cycleRefused(const std::string& message) override;
    void cycleRunning(const std::string& datedTitle, const std::string& datedOutputFile) override;
    void statusChanged(const std::string& text) override;
    void sectionsChanged(const std::vector<QueueEntry>& left) override;
    void documentsAdded(const std::vector<std::string>& addresses) override;
    void documentDone() override;
    void progressChanged(int done, int total) override;
    void articleDone(const ArticleOutcome& outcome) override;
    void indexFailed(const IndexFailure& failure) override;
    void imageDropped(const DroppedImage& image) override { droppedImages.push_back(image); }
    void sectionSettled(const SectionOutcome& outcome) override { settled.push_back(outcome); }
    void cycleSummary(const CycleSummary& summary) override;
    void cycleFinished(CycleResult result) override;

    // The log entries that start with one of the prefixes, in order.
    std::vector<std::string> logOf(const std::vector<std::string>& prefixes) const;
    // What the status line was given, in order: statuses, error reports and
    // refusals alike.
    std::vector<std::string> statuses() const;
    std::vector<std::string> errors() const;

    std::vector<std::string> log;
    std::vector<std::string> sections;   // "Sections left to download"
    std::vector<std::string> documents;  // "Documents left to download"
    // The messages a box would have shown (refusals), in order.
    std::vector<std::string> refusals;
    std::optional<CycleResult> result;
    std::vector<ArticleOutcome> outcomes;
    std::vector<IndexFailure> indexFailures;
    std::vector<DroppedImage> droppedImages;
    std::vector<SectionOutcome> settled;  // each site's index, as it was dealt with
    std::optional<CycleSummary> summary;
    // Runs after each status, with its text.
    std::function<void(const std::string&)> onStatus;
    // Runs inside errorReported, as a message box's own event loop would.
    std::function<void()> duringReport;
};

const char* resultName(CycleResult result);

}  // namespace bm::test
