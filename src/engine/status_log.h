#pragma once

#include <ostream>
#include <string>

#include "engine/cycle_observer.h"

namespace bm {

// The log of a run that reads at a glance (standard output, for cron): the
// phase lines and other statuses, one line per article in book order, the
// error reports, the success report, and last a summary of the book. The
// transfer states of every fetch only when verbose.
class StatusLog final : public CycleObserver {
public:
    StatusLog(std::ostream& out, bool verbose) : m_out(out), m_verbose(verbose) {}

    void setVerbose(bool verbose) { m_verbose = verbose; }

    // Any other line worth a place in the log (a message a box would show).
    void note(const std::string& text);

    void errorReported(const std::string& reportText) override { note(reportText); }
    void startRefused(const std::string&, const std::string& status) override { note(status); }
    void cycleRefused(const std::string& message) override { note(message); }
    void cycleRunning(const std::string&, const std::string&) override {}
    void statusChanged(const std::string& text) override { note(text); }
    void transferStateChanged(const std::string& text) override;
    void sectionsChanged(const std::vector<QueueEntry>&) override {}
    void documentsAdded(const std::vector<std::string>&) override {}
    void documentDone() override {}
    void progressChanged(int, int) override {}
    void articleDone(const ArticleOutcome& outcome) override;
    void indexFailed(const IndexFailure& failure) override;
    void imageDropped(const DroppedImage& image) override;
    void cycleSummary(const CycleSummary& summary) override;
    void cycleFinished(CycleResult) override {}

    static std::string articleLine(const ArticleOutcome& outcome);
    static std::string indexFailureLine(const IndexFailure& failure);
    static std::string imageDropLine(const DroppedImage& image);
    static std::string summaryLine(const CycleSummary& summary);
    // "Alpha: index read: 3 articles; left out: 17 by the limit; 3 from the feed's text".
    static std::string siteLine(const SectionOutcome& outcome);
    // What a site's settings left out and what came from its feed, or "".
    static std::string tallyText(const SiteTally& tally);

private:
    static std::string deliveryText(const CycleSummary& summary);

    std::ostream& m_out;
    bool m_verbose;
};

// Tells two observers everything, the first first.
class ObserverPair final : public CycleObserver {
public:
    ObserverPair(CycleObserver& first, CycleObserver& second) : m_first(first), m_second(second) {}

    void errorReported(const std::string& text) override;
    void startRefused(const std::string& message, const std::string& status) override;
    void cycleRefused(const std::string& message) override;
    void cycleRunning(const std::string& title, const std::string& output) override;
    void statusChanged(const std::string& text) override;
    void transferStateChanged(const std::string& text) override;
    void sectionsChanged(const std::vector<QueueEntry>& left) override;
    void documentsAdded(const std::vector<std::string>& addresses) override;
    void documentDone() override;
    void progressChanged(int done, int total) override;
    void articleDone(const ArticleOutcome& outcome) override;
    void indexFailed(const IndexFailure& failure) override;
    void articlesFound(const std::vector<ArticleProgress>& articles) override;
    void articleStateChanged(const ArticleProgress& article) override;
    void sectionSettled(const SectionOutcome& outcome) override;
    void imageDropped(const DroppedImage& image) override;
    void cycleSummary(const CycleSummary& summary) override;
    void cycleFinished(CycleResult result) override;

private:
    CycleObserver& m_first;
    CycleObserver& m_second;
};

}  // namespace bm
