#pragma once

#include <functional>

#include "app/app_state.h"
#include "app/user_messages.h"
#include "engine/cycle_observer.h"

namespace bm {

// What a cycle tells the program, written into the application state: the
// status line, the run's sites and articles, the progress, the book built.
// A failure is shown in a message box too when "Show error dialogs" is
// ticked, before the status line moves on.
class CycleFeed final : public CycleObserver {
public:
    struct Hooks {
        std::function<UserMessages&()> messages;
        // "Show error dialogs" as the run takes it.
        std::function<bool()> showErrorDialogs;
        // The cycle's last word.
        std::function<void(CycleResult)> finished;
    };

    CycleFeed(AppState& state, Hooks hooks) : m_state(state), m_hooks(std::move(hooks)) {}

    void errorReported(const std::string& reportText) override;
    void startRefused(const std::string& message, const std::string& status) override;
    void cycleRefused(const std::string& message) override;
    void cycleRunning(const std::string& datedTitle, const std::string& datedOutputFile) override;
    void statusChanged(const std::string& text) override { m_state.setStatus(text); }
    void sectionsChanged(const std::vector<QueueEntry>&) override {}
    void documentsAdded(const std::vector<std::string>&) override {}
    void documentDone() override {}
    void progressChanged(int done, int total) override;
    void articleDone(const ArticleOutcome& outcome) override;
    void articlesFound(const std::vector<ArticleProgress>& articles) override;
    void articleStateChanged(const ArticleProgress& article) override;
    void sectionSettled(const SectionOutcome& outcome) override;
    void cycleSummary(const CycleSummary& summary) override;
    void cycleFinished(CycleResult result) override;

private:
    AppState& m_state;
    Hooks m_hooks;
};

}  // namespace bm
