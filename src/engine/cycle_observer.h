#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/site_catalogue.h"

namespace bm {

// How a cycle ended. Only Built means a package was made.
enum class CycleResult {
    CheckFailed,  // a start-up check failed, or could not be made
    NoNews,       // no site yielded an address
    Stopped,      // the user pressed Stop, or closed the window
    Built,        // the package exists
    Unbuilt,      // the build phase gave up
};

// Where a failed step's report goes: the status line, and a message box
// when "Show error dialogs" is ticked.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    // "An error occurred: <description> (-<number>)"
    virtual void errorReported(const std::string& reportText) = 0;
};

// What became of one document, in book order: index of total (from 1).
struct ArticleOutcome {
    int index = 0;
    int total = 0;
    std::string address;
    std::string title;
    // Why it made no record, when it made none.
    std::optional<std::string> failure;
};

// The book a cycle made, or would have made.
struct CycleSummary {
    int articles = 0;  // records in the book source
    int sites = 0;     // sites those came from
    int failed = 0;    // documents that gave no record
    int skipped = 0;   // addresses left out as delivered before
    std::string package;
    bool built = false;
};

// What a cycle tells the window.
class CycleObserver : public ErrorReporter {
public:
    // A start-up check failed: message is for a box (exclamation) when error
    // dialogs are shown, status for the status line.
    virtual void startRefused(const std::string& message, const std::string& status) = 0;
    // The checks passed; the boxes show the dated title and output file
    // while the cycle runs.
    virtual void cycleRunning(const std::string& datedTitle,
                              const std::string& datedOutputFile) = 0;
    virtual void statusChanged(const std::string& text) = 0;
    // A fetch's state, narrated (the status line shows it as any status).
    virtual void transferStateChanged(const std::string& text) { statusChanged(text); }
    // The sites still to read, in order ("Sections left to download").
    virtual void sectionsChanged(const std::vector<QueueEntry>& left) = 0;
    // Addresses joined the end of "Documents left to download".
    virtual void documentsAdded(const std::vector<std::string>& addresses) = 0;
    // The first document of "Documents left to download" is done with.
    virtual void documentDone() = 0;
    // done of total documents are done with.
    virtual void progressChanged(int done, int total) = 0;
    virtual void articleDone(const ArticleOutcome&) {}
    // Said once the phases are over, before cycleFinished, by every cycle
    // that passed its checks.
    virtual void cycleSummary(const CycleSummary&) {}
    // The last word of a cycle: the window is to be idle again.
    virtual void cycleFinished(CycleResult result) = 0;
};

}  // namespace bm
