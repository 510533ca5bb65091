#pragma once

#include <QObject>
#include <optional>
#include <string>

#include "app/articles_model.h"
#include "app/log_model.h"
#include "app/site_discovery.h"
#include "app/sites_model.h"
#include "engine/cycle_observer.h"
#include "settings/ini_settings.h"
#include "settings/options.h"
#include "settings/site_catalogue.h"

namespace bm {

class Controller;
class CycleFeed;

// Everything the program knows: the settings record (options.dat and
// brindlemark.ini), the catalogue and its queue, the draft of "My News
// Settings" while it is open, and the run: its sites, its articles, the
// status line, the log. Only the controller changes it; the window and the
// dialogs show it and follow its signals.
class AppState final : public QObject {
    Q_OBJECT

public:
    explicit AppState(std::string dataFolder, QObject* parent = nullptr);

    const std::string& dataFolder() const { return m_dataFolder; }
    const Options& options() const { return m_options; }
    const IniSettings& iniSettings() const { return m_ini; }
    const SiteCatalogue& catalogue() const { return m_catalogue; }
    // The catalogue as "My News Settings" edits it; none while it is closed.
    const SiteCatalogue* catalogueDraft() const { return m_draft ? &*m_draft : nullptr; }

    bool unattended() const { return m_unattended; }
    bool cycleRunning() const { return m_cycleRunning; }
    // While a cycle runs: the title and output file with their dates filled.
    const std::string& datedTitle() const { return m_datedTitle; }
    const std::string& datedOutputFile() const { return m_datedOutputFile; }
    int progressDone() const { return m_progressDone; }
    int progressTotal() const { return m_progressTotal; }
    bool updateCheckRunning() const { return m_updateCheckRunning; }
    const std::string& status() const { return m_status; }
    // "Test Site": whether one runs, and what the last one found.
    bool siteTestRunning() const { return m_siteTestRunning; }
    const std::string& siteTestReport() const { return m_siteTestReport; }
    // "Find" in "My News Settings": whether discovery runs, and what the last
    // one found (none before the first, or once cancelled).
    bool discoveryRunning() const { return m_discoveryRunning; }
    const std::optional<DiscoveryReport>& discoveryReport() const { return m_discoveryReport; }
    // The mail password's keyring: whether it is being asked, and its last
    // answer, in one line.
    bool keyringBusy() const { return m_keyringBusy; }
    const std::string& keyringReport() const { return m_keyringReport; }
    // The book the last cycle built; empty when none was.
    const std::string& lastBook() const { return m_lastBook; }

    // Read-only to the views: the controller fills them.
    SitesModel& sites() { return m_sites; }
    ArticlesModel& articles() { return m_articles; }
    LogModel& log() { return m_log; }
    const SitesModel& sites() const { return m_sites; }
    const ArticlesModel& articles() const { return m_articles; }
    const LogModel& log() const { return m_log; }

signals:
    void optionsChanged();
    void iniSettingsChanged();
    void catalogueChanged();
    void draftChanged();
    // A cycle began or ended.
    void cycleChanged();
    void progressChanged();
    void updateCheckChanged();
    void statusChanged();
    void lastBookChanged();
    void siteTestChanged();
    void keyringChanged();
    void discoveryChanged();

private:
    friend class Controller;
    friend class CycleFeed;

    void setOptions(const Options& options);
    void setIniSettings(const IniSettings& settings);
    void setCatalogue(SiteCatalogue catalogue);
    void setDraft(std::optional<SiteCatalogue> draft);
    void setCycle(bool running, std::string datedTitle, std::string datedOutputFile);
    void setProgress(int done, int total);
    void setUpdateCheckRunning(bool running);
    void setStatus(const std::string& text);
    void setLastBook(const std::string& path);
    void setSiteTest(bool running, const std::string& report);
    void setKeyring(bool busy, const std::string& report);
    void setDiscovery(bool running, std::optional<DiscoveryReport> report);

    std::string m_dataFolder;
    Options m_options;
    IniSettings m_ini;
    SiteCatalogue m_catalogue;
    std::optional<SiteCatalogue> m_draft;
    bool m_unattended = false;
    bool m_cycleRunning = false;
    std::string m_datedTitle;
    std::string m_datedOutputFile;
    int m_progressDone = 0;
    int m_progressTotal = 0;
    bool m_updateCheckRunning = false;
    std::string m_status = "Not connected.";
    std::string m_lastBook;
    bool m_siteTestRunning = false;
    std::string m_siteTestReport;
    bool m_keyringBusy = false;
    std::string m_keyringReport;
    bool m_discoveryRunning = false;
    std::optional<DiscoveryReport> m_discoveryReport;
    SitesModel m_sites;
    ArticlesModel m_articles;
    LogModel m_log;
};

}  // namespace bm
