/*
 * Turns a cycle's observer calls into changes of the application state, reaching messages, the
 * error-dialog setting and the end of the cycle only through the hooks the controller supplies.
 * Errors and refusals may show a message box first and then always set the status line. A cycle
 * marks every site Reading when it starts. Its articles, sections and progress then update the
 * state's lists, and cycleFinished clears the running cycle before handing the result to the
 * finished hook.
 */
#include "app/cycle_feed.h"

namespace bm {

void CycleFeed::errorReported(const std::string& reportText) {
    // The box comes first, so the user sees the failure before the cycle moves on.
    if (m_hooks.showErrorDialogs()) m_hooks.messages().show({reportText, Notice::Icon::Critical});
    m_state.setStatus(reportText);
}

void CycleFeed::startRefused(const std::string& message, const std::string& status) {
    if (m_hooks.showErrorDialogs()) m_hooks.messages().show({message, Notice::Icon::Exclamation});
    m_state.setStatus(status);
}

void CycleFeed::cycleRefused(const std::string& message) {
    // Unattended, the log says it; nobody would close a box.
    if (!m_state.unattended()) m_hooks.messages().show({message, Notice::Icon::Information});
    m_state.setStatus(message);
}

void CycleFeed::cycleRunning(const std::string& datedTitle, const std::string& datedOutputFile) {
    m_state.sites().setAll(SiteRunState::Reading);
    m_state.setCycle(true, datedTitle, datedOutputFile);
}

void CycleFeed::progressChanged(int done, int total) {
    // Progress that arrives when the state says no cycle is running is ignored.
    if (m_state.cycleRunning()) m_state.setProgress(done, total);
}

void CycleFeed::articleDone(const ArticleOutcome& outcome) {
    m_state.articles().complete(outcome);
}

void CycleFeed::articlesFound(const std::vector<ArticleProgress>& articles) {
    m_state.articles().add(articles);
}

void CycleFeed::articleStateChanged(const ArticleProgress& article) {
    m_state.articles().change(article);
    // A left-out article also marks its site as having had articles left out by its filters.
    if (article.state == ArticleState::LeftOut) m_state.sites().leftOutByFilters(article.site);
}

void CycleFeed::sectionSettled(const SectionOutcome& outcome) {
    m_state.sites().settle(outcome);
}

void CycleFeed::cycleSummary(const CycleSummary& summary) {
    // Only a built book replaces the last book; a summary with nothing built keeps the previous
    // one.
    if (summary.built) m_state.setLastBook(summary.package);
}

void CycleFeed::cycleFinished(CycleResult result) {
    // The cycle is cleared before the hook runs, so the hook already sees no cycle running.
    m_state.setCycle(false, {}, {});
    if (m_hooks.finished) m_hooks.finished(result);
}

}  // namespace bm
