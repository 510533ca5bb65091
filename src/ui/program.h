#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "dialog_services.h"
#include "engine/build_phase.h"
#include "engine/clock.h"
#include "engine/news_cycle.h"
#include "settings/site_catalogue.h"

namespace bm {

class Desk;
class ErrorPolicy;
class FrmAvailable;
class FrmMain;
class SingleInstance;
class Transfer;

// What the program is made of, apart from its windows; main() gives the real
// ones, tests fakes at the seams.
struct ProgramParts {
    Transfer& transfer;
    DialogServices& dialogs;
    Clock& clock;
    // The build phase of the cycle, made once the window (its Desk) exists.
    std::function<std::unique_ptr<BuildPhase>(Desk&)> makeBuilder;
};

// The running program: the start-up sequence, the main window and the
// catalogue dialog, and the handlers of the buttons that reach past the
// window (Start, Stop, "Pick My News", "Check for Update", "Save Options",
// the Browse buttons). Closing the main window ends the program at once.
class Program : public QObject {
    Q_OBJECT

public:
    // The lock file in the data folder that tells a second instance.
    static constexpr const char* kLockFileName = "brindlemark.lock";

    explicit Program(ProgramParts parts, QObject* parent = nullptr);
    ~Program() override;

    // The start-up sequence, ending with the window shown (or, with "/auto",
    // the unattended cycle). False when another instance runs and this one,
    // not started with "/auto", is to end at once: then nothing was read and
    // no window made.
    bool startUp(const QString& argumentText);

    // startUp, then the event loop unless the program has already ended.
    // Returns the exit status.
    int run(const QString& argumentText);

    // Whether the program has been told to end (a cycle's finish with "Close
    // after cycle" ticked, or the window closed).
    bool ended() const { return m_ended; }
    // 0, except after an unattended run that built no package (1), or when a
    // cycle that ended the program built none (1).
    int exitStatus() const { return m_exitStatus; }
    std::optional<CycleResult> lastCycleResult() const { return m_lastResult; }

    FrmMain* window() const { return m_window.get(); }
    FrmAvailable* catalogueDialog() const { return m_catalogueDialog.get(); }
    const SiteCatalogue& catalogue() const { return m_catalogue; }

    // How a close during a running cycle or update check ends the program:
    // by default the process ends there and then, abandoning the handler
    // that is still on the stack. Tests replace it.
    void setEndAtOnce(std::function<void(int)> endAtOnce) { m_endAtOnce = std::move(endAtOnce); }

    // The button handlers, public so tests can drive them as a click does.
    CycleResult startCycle();
    void stopCycle();
    void pickMyNews();
    void checkForUpdate();
    void saveOptions();
    void browseOutputFile();
    void browsePaperback();

private:
    void makeWindows();
    void connectWindow();
    void restoreOptions(ErrorPolicy& policy);
    void runUnattended();
    void endProgram();
    void leaveEventLoop();
    void windowClosed();

    ProgramParts m_parts;
    std::string m_dataFolder;
    std::unique_ptr<SingleInstance> m_instance;
    SiteCatalogue m_catalogue;
    std::unique_ptr<FrmMain> m_window;
    std::unique_ptr<FrmAvailable> m_catalogueDialog;
    std::unique_ptr<BuildPhase> m_builder;
    std::unique_ptr<NewsCycle> m_cycle;
    FileDialogState m_fileDialog;
    std::function<void(int)> m_endAtOnce;

    // Handlers under way that a close would abandon.
    int m_busy = 0;
    bool m_updateRunning = false;
    bool m_ended = false;
    bool m_unattended = false;
    int m_exitStatus = 0;
    std::optional<CycleResult> m_lastResult;
};

}  // namespace bm
