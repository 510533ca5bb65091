/*
 * Setters for AppState, reached only by its friends Controller and CycleFeed: each stores its
 * value and emits the matching signal so the window and dialogs can refresh.
 */
#include "app/app_state.h"

namespace bm {

AppState::AppState(std::string dataFolder, QObject* parent)
    : QObject(parent), m_dataFolder(std::move(dataFolder)) {}

void AppState::setOptions(const Options& options) {
    // Only options are compared first, so optionsChanged fires just on a real change; every other
    // setter emits even when the value is the same.
    if (options == m_options) return;
    m_options = options;
    emit optionsChanged();
}

void AppState::setIniSettings(const IniSettings& settings) {
    m_ini = settings;
    emit iniSettingsChanged();
}

void AppState::setCatalogue(SiteCatalogue catalogue) {
    m_catalogue = std::move(catalogue);
    emit catalogueChanged();
}

// An empty draft means "My News Settings" is closed, and catalogueDraft then returns null.
void AppState::setDraft(std::optional<SiteCatalogue> draft) {
    m_draft = std::move(draft);
    emit draftChanged();
}

void AppState::setCycle(bool running, std::string datedTitle, std::string datedOutputFile) {
    m_cycleRunning = running;
    m_datedTitle = std::move(datedTitle);
    m_datedOutputFile = std::move(datedOutputFile);
    // Ending a cycle resets the progress to 0 of 0 without emitting progressChanged; views learn
    // of it through cycleChanged.
    if (!running) m_progressDone = m_progressTotal = 0;
    emit cycleChanged();
}

void AppState::setProgress(int done, int total) {
    m_progressDone = done;
    m_progressTotal = total;
    emit progressChanged();
}

void AppState::setUpdateCheckRunning(bool running) {
    m_updateCheckRunning = running;
    emit updateCheckChanged();
}

void AppState::setStatus(const std::string& text) {
    m_status = text;
    emit statusChanged();
}

void AppState::setLastBook(const std::string& path) {
    m_lastBook = path;
    emit lastBookChanged();
}

void AppState::setDiscovery(bool running, std::optional<DiscoveryReport> report) {
    m_discoveryRunning = running;
    m_discoveryReport = std::move(report);
    emit discoveryChanged();
}

void AppState::setSiteTest(bool running, const std::string& report) {
    m_siteTestRunning = running;
    m_siteTestReport = report;
    emit siteTestChanged();
}

void AppState::setKeyring(bool busy, const std::string& report) {
    m_keyringBusy = busy;
    m_keyringReport = report;
    emit keyringChanged();
}

}  // namespace bm
