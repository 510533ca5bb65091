#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "dialog_services.h"
#include "engine/build_phase.h"
#include "engine/clock.h"
#include "engine/cycle_run.h"
#include "engine/status_log.h"
#include "net/transfer.h"
#include "settings/ini_settings.h"
#include "settings/site_catalogue.h"

namespace bm {

class ErrorPolicy;
class FrmAvailable;
struct UpdateVerdict;
class FrmMain;
class SingleInstance;

// What the program is made of, apart from its windows; main() gives the real
// ones, tests fakes at the seams.
struct ProgramParts {
    Transfer& transfer;
    DialogServices& dialogs;
    Clock& clock;
    // The build phase's roads.
    BuildPhase& converterRoad;
    BuildPhase* epubRoad = nullptr;
    // Hands the settings of brindlemark.ini that concern fetching (connections,
    // stall time, certificates) to the transfer; nothing when not set.
    std::function<void(const HarvestSettings&)> applyHarvestSettings;
    // Where the log goes (standard output when not set).
    std::ostream* log = nullptr;
    // How a cycle mails its book ([Delivery] MailTo); none: it cannot.
    MailSenderFactory mailSenders = {};
};

// How the program was started, from its command line.
struct StartMode {
    // "/auto": one cycle, unattended and minimized, then the program ends.
    bool unattended = false;
    // The log also gets every fetch's transfer states.
    bool verbose = false;
};

// The running program: the start-up sequence, the main window and the
// catalogue dialog, the cycles Start begins, and the handlers of the buttons
// that reach past the window (Start, Stop, "Pick My News", "Check for
// Update", "Save Options", the Browse buttons).
class Program : public QObject {
    Q_OBJECT

public:
    // The lock file in the data folder that tells a second instance.
    static constexpr const char* kLockFileName = "brindlemark.lock";

    explicit Program(ProgramParts parts, QObject* parent = nullptr);
    ~Program() override;

    // The start-up sequence, ending with the window shown (or, unattended,
    // the cycle begun). False when another instance runs and this one, not
    // unattended, is to end at once: then nothing was read and no window made.
    bool startUp(StartMode mode);

    // startUp, then the event loop unless the program has already ended.
    // Returns the exit status.
    int run(StartMode mode);

    // Whether the program has been told to end (a cycle's finish with "Close
    // after cycle" ticked, or the window closed).
    bool ended() const { return m_ended; }
    // 0, except after an unattended run that built no package or did not
    // deliver it (1), or when a cycle that ended the program did neither (1).
    int exitStatus() const { return m_exitStatus; }
    std::optional<CycleResult> lastCycleResult() const { return m_lastResult; }
    bool cycleRunning() const;
    const CycleRun* cycle() const { return m_run.get(); }

    FrmMain* window() const { return m_window.get(); }
    FrmAvailable* catalogueDialog() const { return m_catalogueDialog.get(); }
    const SiteCatalogue& catalogue() const { return m_catalogue; }
    const HarvestSettings& harvestSettings() const { return m_settings.harvest; }
    const BookSettings& bookSettings() const { return m_settings.book; }
    const ImageSettings& imageSettings() const { return m_settings.images; }
    const DeliverySettings& deliverySettings() const { return m_settings.delivery; }

    // The button handlers, public so tests can drive them as a click does.
    void startCycle();
    void stopCycle();
    void pickMyNews();
    void checkForUpdate();
    void saveOptions();
    void browseOutputFile();
    void browsePaperback();
    // "Settings...": the Settings dialog over the settings in force; on OK
    // the program and the transfer take the values written.
    void editSettings();
    // The program was told to end by a signal (signalName: "SIGTERM"): a
    // running cycle takes its stop path and finish at once, then the
    // program ends with status 1.
    void stopBySignal(const std::string& signalName);

signals:
    // The program has been told to end, with this exit status.
    void endRequested(int status);

private:
    DialogServices& dialogs();
    void makeWindows();
    void connectWindow();
    void restoreOptions(ErrorPolicy& policy);
    void loadIniSettings();
    // Problems found in the files at start-up: each to the status line and
    // the log, once.
    void tell(const std::vector<std::string>& problems);
    void runUnattended();
    CycleInputs cycleInputs(ErrorPolicy& policy) const;
    void cycleEnded(CycleResult result);
    void updateCheckAnswered(const UpdateVerdict& verdict);
    void endProgram(int status);
    void windowClosed();

    ProgramParts m_parts;
    std::string m_dataFolder;
    StatusLog m_log;
    // An unattended run's dialogs, which never wait.
    std::unique_ptr<DialogServices> m_console;
    // The window and the log, as a cycle tells them.
    std::unique_ptr<ObserverPair> m_observer;
    std::unique_ptr<SingleInstance> m_instance;
    SiteCatalogue m_catalogue;
    // Those of brindlemark.ini.
    IniSettings m_settings;
    std::unique_ptr<FrmMain> m_window;
    std::unique_ptr<FrmAvailable> m_catalogueDialog;
    std::unique_ptr<CycleRun> m_run;
    FileDialogState m_fileDialog;
    std::optional<Transfer::FetchId> m_updateFetch;

    bool m_ended = false;
    bool m_unattended = false;
    int m_exitStatus = 0;
    std::optional<CycleResult> m_lastResult;
};

}  // namespace bm
