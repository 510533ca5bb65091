#include "program.h"

#include <QApplication>
#include <QThread>
#include <iostream>

#include "console_messages.h"
#include "engine/error_policy.h"
#include "frm_available.h"
#include "main_window.h"
#include "net/transfer_state_text.h"
#include "net/update_check.h"
#include "option_buttons.h"
#include "settings/catalogue_files.h"
#include "settings/data_folder.h"
#include "settings/options_file.h"
#include "settings/parse_list.h"
#include "settings/private_files.h"
#include "settings_dialog.h"
#include "single_instance.h"

namespace bm {

namespace {

constexpr const char* kFirstRunGreeting =
    "It seems you are running this program for the first time.\r\r"
    "Please set your options in Paperback before making any books.\r"
    "Also, set your options and news preferences.";

MessageIcon iconOf(UpdateIcon icon) {
    return icon == UpdateIcon::Critical ? MessageIcon::Critical : MessageIcon::Information;
}

}  // namespace

Program::Program(ProgramParts parts, QObject* parent)
    : QObject(parent),
      m_parts(std::move(parts)),
      m_dataFolder(dataFolder()),
      m_log(m_parts.log ? *m_parts.log : std::cout, false) {}

Program::~Program() {
    if (m_updateFetch) m_parts.transfer.cancel(*m_updateFetch);
    // The cycle reports to the window; it goes first.
    m_run.reset();
    m_catalogueDialog.reset();
    m_window.reset();
}

bool Program::startUp(StartMode mode) {
    m_log.setVerbose(mode.verbose);
    // 1. Single instance: nothing is read and no window made before this.
    m_unattended = mode.unattended;
    // A folder that cannot be made leaves the lock untaken, and each save
    // says why it failed.
    createPrivateFolder(m_dataFolder);
    m_instance = std::make_unique<SingleInstance>(m_dataFolder + "/" + kLockFileName);
    if (!m_instance->acquire() && !m_unattended) {
        m_ended = true;
        return false;
    }

    makeWindows();
    // 2. From here on a failed step is reported and start-up goes on.
    ErrorPolicy policy(*m_observer);
    // 3. The catalogue dialog, loaded hidden: news.txt, then user.txt.
    if (policy.run([&] { m_catalogueDialog->formLoad(); })) tell(unreadReports(m_catalogue));
    // 4. The queue into "Sections left to download".
    policy.run([&] { fillFromQueue(m_window->toParse(), m_catalogue); });
    // 5. The settings, or the greeting; then those of brindlemark.ini.
    restoreOptions(policy);
    loadIniSettings();
    // 6.
    if (m_unattended) {
        policy.run([&] { runUnattended(); });
    } else {
        m_window->show();
    }
    return true;
}

int Program::run(StartMode mode) {
    if (!startUp(mode) || m_ended) return m_exitStatus;
    const int status = QApplication::exec();
    return m_ended ? m_exitStatus : status;
}

DialogServices& Program::dialogs() {
    return m_console ? *m_console : m_parts.dialogs;
}

void Program::makeWindows() {
    // Nobody is there to click in an unattended run: no box may wait.
    if (m_unattended) m_console = std::make_unique<ConsoleMessages>(m_log);
    m_window = std::make_unique<FrmMain>(m_parts.transfer, dialogs());
    m_observer = std::make_unique<ObserverPair>(*m_window, m_log);
    m_catalogueDialog = std::make_unique<FrmAvailable>(m_catalogue, m_window->toParse(), dialogs(),
                                                       m_dataFolder, m_window.get());
    connectWindow();
}

void Program::connectWindow() {
    FrmMain* window = m_window.get();
    connect(window, &FrmMain::startClicked, this, &Program::startCycle);
    connect(window, &FrmMain::stopClicked, this, &Program::stopCycle);
    connect(window, &FrmMain::pickMyNewsClicked, this, &Program::pickMyNews);
    connect(window, &FrmMain::settingsClicked, this, &Program::editSettings);
    connect(window, &FrmMain::checkForUpdateClicked, this, &Program::checkForUpdate);
    connect(window, &FrmMain::saveOptionsClicked, this, &Program::saveOptions);
    connect(window, &FrmMain::browseOutputClicked, this, &Program::browseOutputFile);
    connect(window, &FrmMain::browsePaperbackClicked, this, &Program::browsePaperback);
    connect(window, &FrmMain::sectionDropRequested, this, [this](int index) {
        if (cycleRunning()) m_run->dropSection(index);
    });
    connect(window, &FrmMain::cycleEnded, this, &Program::cycleEnded);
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
        if (m_window->options().useProxy == 1) m_window->applyProxy();
    });
}

void Program::loadIniSettings() {
    const IniSettingsLoad load = bm::loadIniSettings(m_dataFolder + "/" + kHarvestSettingsFileName);
    m_settings = load.settings;
    tell(load.problems);
    if (m_parts.applyHarvestSettings) m_parts.applyHarvestSettings(m_settings.harvest);
}

void Program::tell(const std::vector<std::string>& problems) {
    for (const std::string& problem : problems) {
        m_window->setStatus(problem);
        m_log.note(problem);
    }
}

void Program::runUnattended() {
    m_window->show();
    m_window->showMinimized();
    // For this run only; nothing is stored.
    m_window->setUnattendedChoices();
    // Unless the cycle builds the package, the run has failed, also when
    // the window is closed in the middle of it.
    m_exitStatus = 1;
    startCycle();
}

bool Program::cycleRunning() const {
    return m_run && !m_run->finished();
}

CycleInputs Program::cycleInputs(ErrorPolicy& policy) const {
    CycleInputs inputs;
    inputs.options = m_window->options();
    inputs.harvest = m_settings.harvest;
    inputs.images = m_settings.images;
    inputs.book = m_settings.book;
    inputs.delivery = m_settings.delivery;
    inputs.unattended = m_unattended;
    ParseList& toParse = m_window->toParse();
    for (int index = 0; index < toParse.count(); ++index) {
        const QueueEntry entry = toParse.entry(index);
        policy.run([&] {
            if (entry.row < 0 || static_cast<std::size_t>(entry.row) >= m_catalogue.rows.size())
                throw Failure(failure::kOutOfRange,
                              "Site catalogue has no row " + std::to_string(entry.row));
            inputs.sections.push_back(
                {entry, m_catalogue.rows[static_cast<std::size_t>(entry.row)]});
        });
    }
    return inputs;
}

void Program::startCycle() {
    if (cycleRunning() || m_updateFetch) return;
    m_window->beginCycle();
    ErrorPolicy policy(*m_observer);
    BuildRoads roads{m_parts.converterRoad, m_parts.epubRoad};
    m_run = std::make_unique<CycleRun>(cycleInputs(policy), m_parts.transfer, m_parts.clock, roads,
                                       *m_observer, m_dataFolder);
    m_run->setMailSenders(m_parts.mailSenders);
    m_run->start();
}

void Program::stopCycle() {
    if (cycleRunning()) m_run->stop();
}

void Program::cycleEnded(CycleResult result) {
    m_lastResult = result;
    ErrorPolicy policy(*m_observer);
    policy.run([&] { fillFromQueue(m_window->toParse(), m_catalogue); });
    if (m_ended || m_window->closeAfterCycle()) endProgram(result == CycleResult::Built ? 0 : 1);
}

void Program::pickMyNews() {
    m_catalogueDialog->exec();
}

void Program::checkForUpdate() {
    // "Check for Update" stays clickable while its own fetch runs; a second
    // check would free Start before the first is done.
    if (m_updateFetch) return;
    m_window->setUpdateCheckRunning(true);
    FrmMain* window = m_window.get();
    m_updateFetch = bm::checkForUpdate(
        m_parts.transfer, [this](UpdateVerdict verdict) { updateCheckAnswered(verdict); },
        [window](int state, const std::string& host) {
            window->setStatus(transferStateText(state, host));
        });
}

void Program::updateCheckAnswered(const UpdateVerdict& verdict) {
    m_updateFetch.reset();
    m_window->setStatus("Not connected.");
    m_window->messageBox(verdict.message, iconOf(verdict.icon));
    m_window->setUpdateCheckRunning(false);
}

void Program::saveOptions() {
    saveOptionsReporting(dialogs(), m_window.get(), m_window->options(),
                         m_dataFolder + "/" + kOptionsFileName);
}

void Program::browseOutputFile() {
    Options options = m_window->options();
    if (bm::browseOutputFile(dialogs(), m_window.get(), m_fileDialog, options)) {
        m_window->setOptions(options);
    }
}

void Program::browsePaperback() {
    Options options = m_window->options();
    if (bm::browsePaperback(dialogs(), m_window.get(), m_fileDialog, options)) {
        m_window->setOptions(options);
    }
}

void Program::editSettings() {
    if (cycleRunning() || m_updateFetch) return;
    SettingsDialog dialog(m_settings, dialogs(), m_dataFolder + "/" + kHarvestSettingsFileName,
                          m_window.get());
    if (dialog.exec() != QDialog::Accepted) return;
    m_settings = dialog.settings();
    if (m_parts.applyHarvestSettings) m_parts.applyHarvestSettings(m_settings.harvest);
}

void Program::stopBySignal(const std::string& signalName) {
    const std::string line = "Stopped by signal " + signalName + ".";
    const bool alreadyEnding = m_ended;
    m_ended = true;
    m_exitStatus = 1;
    if (cycleRunning()) {
        // Its finish removes temp.dat and releases the lock; its end then
        // ends the program.
        m_run->abandon(line);
        return;
    }
    if (alreadyEnding) return;
    m_log.note(line);
    endProgram(1);
}

void Program::endProgram(int status) {
    m_ended = true;
    m_exitStatus = status;
    if (m_instance) m_instance->release();
    m_window->hide();
    emit endRequested(status);
    // Before the event loop runs (checks that fail at once in an unattended
    // start) run() sees m_ended; telling a loop that is not there to quit
    // would make the next one (a modal dialog's) return at once.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(status);
}

void Program::windowClosed() {
    if (m_updateFetch) {
        m_parts.transfer.cancel(*m_updateFetch);
        m_updateFetch.reset();
    }
    m_ended = true;
    // A running cycle takes its stop path and finish (temp.dat goes, nothing
    // more is started); its end then ends the program.
    if (cycleRunning()) {
        m_run->abandon();
        return;
    }
    endProgram(m_exitStatus);
}

}  // namespace bm
