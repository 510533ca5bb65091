#include "program.h"

#include <QApplication>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "command_line.h"
#include "engine/error_policy.h"
#include "frm_available.h"
#include "main_window.h"
#include "net/transfer.h"
#include "option_buttons.h"
#include "settings/data_folder.h"
#include "settings/options_file.h"
#include "settings/parse_list.h"
#include "single_instance.h"
#include "update_command.h"

namespace bm {

namespace {

constexpr const char* kFirstRunGreeting =
    "It seems you are running this program for the first time.\r\r"
    "Please set your options in Paperback before making any books.\r"
    "Also, set your options and news preferences.";

// Counts a handler as under way while it runs.
class Busy {
public:
    explicit Busy(int& depth) : m_depth(depth) { ++m_depth; }
    ~Busy() { --m_depth; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    int& m_depth;
};

}  // namespace

Program::Program(ProgramParts parts, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)), m_dataFolder(dataFolder()) {
    m_endAtOnce = [this](int status) {
        if (m_instance) m_instance->release();
        std::fflush(stdout);
        std::cout.flush();
        std::_Exit(status);
    };
}

Program::~Program() {
    // The cycle and the build phase refer to the window; they go first.
    m_cycle.reset();
    m_builder.reset();
    m_catalogueDialog.reset();
    m_window.reset();
}

bool Program::startUp(const QString& argumentText) {
    // 1. Single instance: nothing is read and no window made before this.
    m_unattended = isAutoRun(argumentText);
    m_instance = std::make_unique<SingleInstance>(m_dataFolder + "/" + kLockFileName);
    if (!m_instance->acquire() && !m_unattended) {
        m_ended = true;
        return false;
    }

    makeWindows();
    // 2. From here on a failed step is reported and start-up goes on.
    ErrorPolicy policy(*m_window);
    // 3.
    policy.run([&] { m_window->setAllStop(false); });
    // 4. The catalogue dialog, loaded hidden: news.txt, then user.txt.
    policy.run([&] { m_catalogueDialog->formLoad(); });
    // 5. The queue into toParse.
    policy.run([&] { fillFromQueue(m_window->toParse(), m_catalogue); });
    // 6. The settings, or the greeting.
    restoreOptions(policy);
    // 7.
    if (m_unattended) {
        policy.run([&] { runUnattended(); });
    } else {
        m_window->show();
    }
    return true;
}

int Program::run(const QString& argumentText) {
    if (!startUp(argumentText) || m_ended) return m_exitStatus;
    const int status = QApplication::exec();
    return m_ended ? m_exitStatus : status;
}

void Program::makeWindows() {
    m_window = std::make_unique<FrmMain>(m_parts.transfer, m_parts.dialogs);
    m_catalogueDialog = std::make_unique<FrmAvailable>(
        m_catalogue, m_window->toParse(), m_parts.dialogs, m_dataFolder, m_window.get());
    m_builder = m_parts.makeBuilder(*m_window);
    m_cycle = std::make_unique<NewsCycle>(*m_window, m_parts.transfer, m_catalogue, m_parts.clock,
                                          *m_builder, m_dataFolder);
    connectWindow();
}

void Program::connectWindow() {
    FrmMain* window = m_window.get();
    Transfer& transfer = m_parts.transfer;
    transfer.setYield([window] { window->yield(); });
    transfer.setStateHandler([window](int state) { window->showTransferState(state); });
    connect(window, &FrmMain::startClicked, this, [this] { startCycle(); });
    connect(window, &FrmMain::stopClicked, this, &Program::stopCycle);
    connect(window, &FrmMain::pickMyNewsClicked, this, &Program::pickMyNews);
    connect(window, &FrmMain::checkForUpdateClicked, this, &Program::checkForUpdate);
    connect(window, &FrmMain::saveOptionsClicked, this, &Program::saveOptions);
    connect(window, &FrmMain::browseOutputClicked, this, &Program::browseOutputFile);
    connect(window, &FrmMain::browsePaperbackClicked, this, &Program::browsePaperback);
    connect(window, &FrmMain::closed, this, &Program::windowClosed);
}

void Program::restoreOptions(ErrorPolicy& policy) {
    Options options = m_window->options();
    OptionsLoad load;
    if (!policy.run([&] { load = loadOptions(options, m_dataFolder + "/" + kOptionsFileName); })) {
        return;
    }
    if (!load.found) {
        policy.run([&] { m_window->messageBox(kFirstRunGreeting, MessageIcon::Information); });
        return;
    }
    policy.run([&] { m_window->setOptions(options); });
    // Reported once the stored "Show error dialogs" is in place.
    for (const Failure& failure : load.failures) policy.report(failure);
    policy.run([&] {
        if (m_window->checked("Check5") == 1) m_window->applyProxy();
    });
}

void Program::runUnattended() {
    m_window->show();
    m_window->showMinimized();
    // For this run only; nothing is stored.
    m_window->setChecked("Check3", 1);
    m_window->setChecked("Check4", 0);
    // Unless the cycle builds the package, the run has failed, also when
    // the window is closed in the middle of it.
    m_exitStatus = 1;
    m_exitStatus = startCycle() == CycleResult::Built ? 0 : 1;
}

CycleResult Program::startCycle() {
    CycleResult result;
    {
        Busy busy(m_busy);
        result = m_cycle->start();
    }
    m_lastResult = result;
    if (m_window->endRequested()) {
        m_exitStatus = result == CycleResult::Built ? 0 : 1;
        endProgram();
    }
    return result;
}

void Program::stopCycle() {
    m_cycle->stop();
}

void Program::pickMyNews() {
    m_catalogueDialog->exec();
}

void Program::checkForUpdate() {
    // "Check for Update" stays clickable while its own fetch runs; a second
    // check inside the first would free Start before the first is done.
    if (m_updateRunning) return;
    Busy busy(m_busy);
    m_updateRunning = true;
    runUpdateCheck(*m_window, m_parts.transfer);
    m_updateRunning = false;
}

void Program::saveOptions() {
    saveOptionsReporting(m_parts.dialogs, m_window.get(), m_window->options(),
                         m_dataFolder + "/" + kOptionsFileName);
}

void Program::browseOutputFile() {
    Options options = m_window->options();
    if (bm::browseOutputFile(m_parts.dialogs, m_window.get(), m_fileDialog, options)) {
        m_window->setOptions(options);
    }
}

void Program::browsePaperback() {
    Options options = m_window->options();
    if (bm::browsePaperback(m_parts.dialogs, m_window.get(), m_fileDialog, options)) {
        m_window->setOptions(options);
    }
}

void Program::endProgram() {
    m_ended = true;
    m_window->hide();
    leaveEventLoop();
}

void Program::leaveEventLoop() {
    // Before the event loop runs (the unattended cycle) run() sees m_ended;
    // telling a loop that is not there to quit would make the next one
    // (a modal dialog's) return at once.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(m_exitStatus);
}

void Program::windowClosed() {
    m_ended = true;
    if (m_busy > 0) {
        // A cycle or an update check is still on the stack: it is abandoned
        // where it stands, its finish does not run and nothing is saved.
        m_endAtOnce(m_exitStatus);
        return;
    }
    leaveEventLoop();
}

}  // namespace bm
