#include "app/controller.h"

#include <QCoreApplication>
#include <QThread>
#include <iostream>

#include "app/cycle_feed.h"
#include "app/log_tee.h"
#include "app/single_instance.h"
#include "app/site_test.h"
#include "engine/error_policy.h"
#include "net/transfer_state_text.h"
#include "net/update_check.h"
#include "settings/catalogue_files.h"
#include "settings/data_folder.h"
#include "settings/options_file.h"
#include "settings/output_path.h"
#include "settings/private_files.h"

namespace bm {

namespace {

constexpr const char* kFirstRunGreeting =
    "It seems you are running this program for the first time.\r\r"
    "Please set your options in Paperback before making any books.\r"
    "Also, set your options and news preferences.";

Notice::Icon iconOf(UpdateIcon icon) {
    return icon == UpdateIcon::Critical ? Notice::Icon::Critical : Notice::Icon::Information;
}

// Lines 10 and 11 of options.dat follow the Output File; a file written by
// hand with only those two gives the Output File.
Options withOutputParts(Options options) {
    if (options.outputFile.empty()) options.outputFile = options.outputFolder + options.outputName;
    const OutputPathParts parts = splitOutputPath(options.outputFile);
    options.outputFolder = parts.folder;
    options.outputName = parts.name;
    return options;
}

}  // namespace

Controller::Controller(ControllerParts parts, QObject* parent)
    : QObject(parent),
      m_parts(std::move(parts)),
      m_state(std::make_unique<AppState>(dataFolder())) {
    AppState& state = *m_state;
    m_logTee =
        std::make_unique<LogTee>(m_parts.log ? *m_parts.log : std::cout,
                                 [&state](const std::string& line) { state.log().append(line); });
    m_logStream = std::make_unique<std::ostream>(m_logTee.get());
    m_log = std::make_unique<StatusLog>(*m_logStream, false);
    m_console = std::make_unique<ConsoleMessages>(*m_log);
    m_feed = std::make_unique<CycleFeed>(
        state, CycleFeed::Hooks{[this]() -> UserMessages& { return messages(); },
                                [this] { return showErrorDialogs(); },
                                [this](CycleResult result) { cycleEnded(result); }});
    m_observer = std::make_unique<ObserverPair>(*m_feed, *m_log);
}

Controller::~Controller() {
    if (m_updateFetch) m_parts.transfer.cancel(*m_updateFetch);
    m_siteTest.reset();
    m_discovery.reset();
    m_run.reset();
}

std::string Controller::dataFile(const char* name) const {
    return m_state->dataFolder() + "/" + name;
}

UserMessages& Controller::messages() {
    // Nobody is there to click in an unattended run: no box may wait.
    if (m_state->unattended() || !m_windowMessages) return *m_console;
    return *m_windowMessages;
}

void Controller::show(const Notice& notice) {
    messages().show(notice);
}

void Controller::show(const std::vector<Notice>& notices) {
    for (const Notice& notice : notices) show(notice);
}

bool Controller::startUp(StartMode mode) {
    m_log->setVerbose(mode.verbose);
    m_state->m_unattended = mode.unattended;
    // 1. Single instance: nothing is read before this. A folder that cannot
    // be made leaves the lock untaken, and each save says why it failed.
    createPrivateFolder(m_state->dataFolder());
    m_instance = std::make_unique<SingleInstance>(dataFile(kLockFileName));
    if (!m_instance->acquire() && !mode.unattended) {
        m_ended = true;
        return false;
    }
    // 2. From here on a failed step is reported and start-up goes on.
    ErrorPolicy policy(*m_observer);
    loadCatalogue(policy);
    restoreOptions(policy);
    loadIniSettings();
    if (mode.unattended) {
        // Unless the cycle builds the book, the run has failed.
        m_exitStatus = 1;
        startCycle();
    }
    return true;
}

void Controller::loadCatalogue(ErrorPolicy& policy) {
    SiteCatalogue catalogue;
    if (!policy.run([&] { catalogue = loadCatalogueFiles(m_state->dataFolder()); })) return;
    const std::vector<std::string> problems = unreadReports(catalogue);
    m_state->setCatalogue(std::move(catalogue));
    m_state->sites().reset(queuedNames(m_state->catalogue()), false);
    tell(problems);
}

void Controller::restoreOptions(ErrorPolicy& policy) {
    Options options = m_state->options();
    OptionsLoad load;
    if (!policy.run([&] { load = loadOptions(options, dataFile(kOptionsFileName)); })) return;
    if (!load.found) {
        show({kFirstRunGreeting, Notice::Icon::Information});
        return;
    }
    m_state->setOptions(withOutputParts(options));
    // Reported once the stored "Show error dialogs" is in place.
    for (const Failure& failure : load.failures) policy.report(failure);
    if (m_state->options().useProxy) applyProxy();
}

void Controller::loadIniSettings() {
    const IniSettingsLoad load = bm::loadIniSettings(dataFile(kHarvestSettingsFileName));
    m_state->setIniSettings(load.settings);
    tell(load.problems);
    if (m_parts.applyHarvestSettings) m_parts.applyHarvestSettings(load.settings.harvest);
}

// Problems found in the files at start-up: each to the status line and the log, once.
void Controller::tell(const std::vector<std::string>& problems) {
    for (const std::string& problem : problems) {
        m_state->setStatus(problem);
        m_log->note(problem);
    }
}

void Controller::changeOptions(const std::function<void(Options&)>& change) {
    Options options = m_state->options();
    change(options);
    m_state->setOptions(options);
}

void Controller::setBookTitle(const std::string& title) {
    changeOptions([&](Options& o) { o.bookTitle = title; });
}

void Controller::setOutputFile(const std::string& path) {
    changeOptions([&](Options& o) {
        o.outputFile = path;
        const OutputPathParts parts = splitOutputPath(path);
        o.outputFolder = parts.folder;
        o.outputName = parts.name;
    });
}

void Controller::setConverterPath(const std::string& path) {
    changeOptions([&](Options& o) { o.paperbackPath = path; });
}

void Controller::setProxyServer(const std::string& hostPort) {
    // Reaches the transfer with the next toggle of "Proxy:".
    changeOptions([&](Options& o) { o.proxyServer = hostPort; });
}

void Controller::setUseProxy(bool use) {
    changeOptions([&](Options& o) { o.useProxy = use; });
    applyProxy();
}

void Controller::applyProxy() {
    if (m_state->options().useProxy) {
        m_parts.transfer.setProxyName(m_state->options().proxyServer);
        m_parts.transfer.setAccessMode(Transfer::NamedProxy);
    } else {
        m_parts.transfer.setProxyName({});
        m_parts.transfer.setAccessMode(Transfer::DefaultAccess);
    }
}

void Controller::setShowErrorDialogs(bool show) {
    changeOptions([&](Options& o) { o.showErrorDialogs = show; });
}

void Controller::setCloseAfterCycle(bool close) {
    changeOptions([&](Options& o) { o.closeAfterCycle = close; });
}

// An unattended run shows no box and always ends with its cycle, whatever
// is stored.
bool Controller::showErrorDialogs() const {
    return !m_state->unattended() && m_state->options().showErrorDialogs;
}

bool Controller::closeAfterCycle() const {
    return m_state->unattended() || m_state->options().closeAfterCycle;
}

bool Controller::saveOptions() {
    try {
        bm::saveOptions(withOutputParts(m_state->options()), dataFile(kOptionsFileName));
        return true;
    } catch (const Failure& failure) {
        const auto icon = failure.number() == failure::kRefused ? Notice::Icon::Exclamation
                                                                : Notice::Icon::Critical;
        show({failure.description(), icon});
        return false;
    }
}

bool Controller::saveIniSettings(const IniSettings& settings) {
    try {
        bm::saveIniSettings(settings, dataFile(kHarvestSettingsFileName));
    } catch (const Failure& failure) {
        show({failure.description(), Notice::Icon::Critical});
        return false;
    }
    m_state->setIniSettings(settings);
    if (m_parts.applyHarvestSettings) m_parts.applyHarvestSettings(settings.harvest);
    return true;
}

bool Controller::cycleRunning() const {
    return m_run && !m_run->finished();
}

CycleInputs Controller::cycleInputs(ErrorPolicy& policy) const {
    CycleInputs inputs;
    inputs.options = m_state->options();
    const IniSettings& settings = m_state->iniSettings();
    inputs.harvest = settings.harvest;
    inputs.images = settings.images;
    inputs.book = settings.book;
    inputs.delivery = settings.delivery;
    inputs.unattended = m_state->unattended();
    const std::vector<SiteEntry>& rows = m_state->catalogue().rows;
    for (const std::string& name : m_state->sites().names()) {
        policy.run([&] {
            const int row = lastRowNamed(rows, name);
            if (row < 0)
                throw Failure(failure::kOutOfRange, "The catalogue has no site named " + name);
            inputs.sections.push_back({{name, row},
                                       rows[static_cast<std::size_t>(row)],
                                       siteSettingsOf(m_state->catalogue(), name)});
        });
    }
    return inputs;
}

void Controller::startCycle() {
    if (cycleRunning() || m_updateFetch) return;
    ErrorPolicy policy(*m_observer);
    m_state->articles().clear();
    m_state->setLastBook({});
    // The sites of the run start afresh; those left out before stay out.
    m_state->sites().reset(m_state->sites().names(), false);
    BuildRoads roads{m_parts.converterRoad, m_parts.epubRoad};
    m_run = std::make_unique<CycleRun>(cycleInputs(policy), m_parts.transfer, m_parts.clock, roads,
                                       *m_observer, m_state->dataFolder());
    m_run->setMailSenders(m_parts.mailSenders);
    m_run->start();
}

void Controller::stopCycle() {
    if (cycleRunning()) m_run->stop();
}

void Controller::dropSite(const std::string& name) {
    // A running cycle owns its sites: it is asked to leave one out while its
    // index is still to be read.
    if (cycleRunning()) {
        const int row = m_state->sites().rowOf(name);
        if (row < 0 || m_state->sites().row(row).state != SiteRunState::Reading) return;
        m_run->dropSection(name);
    }
    m_state->sites().remove(name);
}

void Controller::cycleEnded(CycleResult result) {
    m_lastResult = result;
    // The finish puts the whole queue back, each site with what this run
    // made of it.
    m_state->sites().reset(queuedNames(m_state->catalogue()), true);
    if (m_ended || closeAfterCycle()) endProgram(result == CycleResult::Built ? 0 : 1);
}

void Controller::checkForUpdate() {
    // A second check would free Start before the first is done.
    if (m_updateFetch || cycleRunning()) return;
    m_state->setUpdateCheckRunning(true);
    AppState* state = m_state.get();
    m_updateFetch = bm::checkForUpdate(
        m_parts.transfer, [this](UpdateVerdict verdict) { updateCheckAnswered(verdict); },
        [state](int code, const std::string& host) {
            state->setStatus(transferStateText(code, host));
        });
}

void Controller::updateCheckAnswered(const UpdateVerdict& verdict) {
    m_updateFetch.reset();
    m_state->setStatus("Not connected.");
    show({verdict.message, iconOf(verdict.icon)});
    m_state->setUpdateCheckRunning(false);
}

void Controller::testSite(const SiteEntry& site) {
    m_state->setSiteTest(true, "Testing " + site.name + "...");
    // A test under way gives way to the new one (its fetches end).
    m_siteTest.reset();
    m_siteTest = std::make_unique<SiteTest>(m_parts.transfer, site, m_parts.clock.today(),
                                            m_state->iniSettings().harvest,
                                            [this](const SiteTestReport& report) {
                                                m_state->setSiteTest(false, siteTestText(report));
                                            });
    m_siteTest->start();
}

void Controller::stopBySignal(const std::string& signalName) {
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
    m_log->note(line);
    endProgram(1);
}

void Controller::windowClosed() {
    if (m_updateFetch) {
        m_parts.transfer.cancel(*m_updateFetch);
        m_updateFetch.reset();
        m_state->setUpdateCheckRunning(false);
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

void Controller::endProgram(int status) {
    m_ended = true;
    m_exitStatus = status;
    if (m_instance) m_instance->release();
    emit endRequested(status);
    // Before the event loop runs (checks that fail at once in an unattended
    // start) the caller sees ended(); telling a loop that is not there to
    // quit would make the next one (a modal dialog's) return at once.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(status);
}

}  // namespace bm
