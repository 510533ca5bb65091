#include "engine/cycle_run.h"

#include <algorithm>
#include <cstdio>

#include "engine/file_ops.h"
#include "settings/output_path.h"
#include "text/date_tokens.h"

namespace bm {

namespace {

struct StartCheck {
    std::string message;
    std::string status;
};

const StartCheck kSettingsComplete{
    "Please finish configuring this program. (Output File or Paperback location)",
    "Configuration incomplete: Output File or Paperback location"};
const StartCheck kConverterPresent{"Cannot find Paperback. Please check settings.",
                                   "File/Path of Paperback not found."};
const StartCheck kSitesChosen{"You have not chosen any sites to check.",
                              "No download sites chosen."};

constexpr const char* kUserStopped = "User stopped process before session completed.";

std::string withoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// A book written into whatever folder the program was started in, or a
// missing mount point filled on the root disk, would be a book lost.
StartCheck outputFolderMissing(const std::string& folder) {
    const std::string text = folder.empty()
                                 ? std::string("No output folder is set: choose the Output File.")
                                 : "Output folder " + folder + " does not exist.";
    return {text, text};
}

std::string inFolder(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

}  // namespace

CycleRun::CycleRun(CycleInputs inputs, Transfer& transfer, Clock& clock, BuildRoads roads,
                   CycleObserver& observer, const std::string& dataFolder)
    : m_inputs(std::move(inputs)),
      m_transfer(transfer),
      m_clock(clock),
      m_roads(roads),
      m_observer(observer),
      m_policy(observer),
      m_dataFolder(dataFolder),
      m_bookSource(dataFolder + "/temp.dat"),
      m_lock(dataFolder),
      m_indexPhase(transfer, observer, m_policy, m_actions),
      m_documentPhase(transfer, observer, m_policy, m_actions, m_bookSource) {}

CycleRun::~CycleRun() {
    endFetches();
    if (m_phase == Phase::Building && m_road) m_road->abandon();
}

void CycleRun::start() {
    m_actions.run([this] {
        if (m_phase != Phase::Idle) return;
        if (!passStartUpChecks()) {
            finish(CycleResult::CheckFailed);
            return;
        }
        if (!m_lock.acquire()) {
            m_policy.run([&] { m_observer.cycleRefused(m_lock.refusal()); });
            finish(CycleResult::Refused);
            return;
        }
        m_phase = Phase::Indexing;
        m_startTime = m_clock.monotonicSeconds();
        startDeadline();
        m_observer.cycleRunning(m_job.title, m_datedOutputFile);
        m_policy.run([&] { m_observer.statusChanged("Parsing HTML document..."); });
        loadMemory();
        m_indexPhase.start(
            m_inputs.sections, m_job.date, m_inputs.harvest.oldestArticleDays,
            m_inputs.images.enabled, m_history ? &*m_history : nullptr, m_validators,
            [this](std::vector<Document> documents) { indexRead(std::move(documents)); });
    });
}

// A check that cannot even be made (rather than finding a setting missing) is
// reported like any failure, and the cycle ends through the finish.
bool CycleRun::passStartUpChecks() {
    const Options& options = m_inputs.options;
    std::optional<StartCheck> failed;
    const bool checked = m_policy.run([&] {
        m_job.date = m_clock.today();
        m_job.title = fillDate(options.bookTitle, m_job.date);
        // The Output File as typed is the book's path; its folder is where
        // the book goes. Only the file's name takes the date: a folder's own
        // name may hold "MM" or "DD" (a temporary folder's random letters too).
        const OutputPathParts parts = splitOutputPath(options.outputFile);
        const std::string name = fillDate(parts.name, m_job.date);
        m_datedOutputFile = parts.folder + name;
        const std::string folder = withoutTrailingSlashes(parts.folder);
        m_wantedBookPath = inFolder(folder, name);
        m_job.packagePath = m_wantedBookPath;
        m_road = &m_roads.choose(m_job.packagePath);
        const bool converter = m_road->needsConverter();
        if (name.empty() || (converter && options.paperbackPath.empty()))
            failed = kSettingsComplete;
        else if (!folderExists(folder))
            failed = outputFolderMissing(folder);
        else if (converter && !executableFileExists(options.paperbackPath))
            failed = kConverterPresent;
        else if (m_inputs.sections.empty())
            failed = kSitesChosen;
    });
    if (!checked) return false;
    if (failed) {
        m_observer.startRefused(failed->message, failed->status);
        return false;
    }
    m_job.bookSourcePath = m_bookSource.path();
    m_job.signature = options.signature;
    m_job.converterPath = options.paperbackPath;
    m_job.unattended = m_inputs.unattended;
    m_job.buildAttempts = m_inputs.harvest.buildAttempts;
    for (const Section& section : m_inputs.sections) m_job.sites.push_back(section.entry.name);
    return true;
}

// What earlier cycles left: the articles they delivered and what the index
// pages' servers said. A file that cannot be read is reported, the cycle goes
// on as if it were empty, and the file is not written over; lines of it that
// cannot be read are reported and written back as they stood.
void CycleRun::loadMemory() {
    const HarvestSettings& harvest = m_inputs.harvest;
    if (harvest.history) {
        const bool read = m_policy.run([&] {
            m_history = DeliveryHistory::load(m_dataFolder + "/" + kHistoryFileName, m_job.date,
                                              harvest.historyDays);
        });
        if (read) reportUnread(kHistoryFileName, m_history->unreadLines());
    }
    IndexValidatorsFile validators;
    m_validatorsRead = m_policy.run(
        [&] { validators = loadIndexValidators(m_dataFolder + "/" + kValidatorsFileName); });
    m_validators = std::move(validators.validators);
    m_unreadValidators = std::move(validators.unread);
    std::vector<UnreadLines> unread;
    for (const AnchoredUnreadLine& line : m_unreadValidators) unread.push_back(line.unread);
    reportUnread(kValidatorsFileName, unread);
}

void CycleRun::reportUnread(const char* fileName, const std::vector<UnreadLines>& lines) {
    for (const std::string& report : unreadReports(fileName, lines))
        m_policy.run([&] { m_observer.statusChanged(report); });
}

// Only a built book is delivered: a stopped cycle, or one whose book was not
// built, leaves both files as they were.
void CycleRun::rememberDelivered() {
    if (m_history) {
        std::vector<DeliveredArticle> articles;
        for (const BookRecord& record : m_job.records)
            articles.push_back({record.address, record.storySketch.tooShort()
                                                    ? std::nullopt
                                                    : std::optional(record.storySketch)});
        m_history->addStories(articles, m_job.date);
        m_policy.run([&] { m_history->save(m_dataFolder + "/" + kHistoryFileName); });
    }
    if (!m_validatorsRead) return;
    m_policy.run([&] {
        saveIndexValidators(m_dataFolder + "/" + kValidatorsFileName, m_indexPhase.validators(),
                            m_unreadValidators);
    });
}

void CycleRun::summarize(bool built) {
    CycleSummary summary;
    summary.articles = static_cast<int>(m_job.records.size());
    std::vector<std::string> sites;
    for (const BookRecord& record : m_job.records)
        if (std::find(sites.begin(), sites.end(), record.site) == sites.end())
            sites.push_back(record.site);
    summary.sites = static_cast<int>(sites.size());
    const ArticleKeeper* keeper = m_road ? m_road->articleKeeper() : nullptr;
    summary.images = keeper ? keeper->images() : 0;
    summary.failed = m_documentPhase.failed();
    summary.skipped = m_indexPhase.skipped() + m_documentPhase.stories().skipped();
    summary.merged = m_documentPhase.stories().merged();
    summary.indexesFailed = m_indexPhase.indexesFailed();
    summary.package = m_job.packagePath;
    summary.built = built;
    summary.mailedTo = m_deliveryReport.mailedTo;
    summary.copiedTo = m_deliveryReport.copiedTo;
    m_observer.cycleSummary(summary);
}

void CycleRun::indexRead(std::vector<Document> documents) {
    if (documents.empty()) {
        m_policy.run([&] { m_observer.statusChanged("No news to report."); });
        finish(CycleResult::NoNews);
        return;
    }
    m_phase = Phase::Collecting;
    m_documentPhase.keepArticlesWith(m_road->articleKeeper(), m_inputs.images);
    m_documentPhase.mergeStories(
        StoryMerge(m_inputs.harvest.sameStory,
                   m_history ? m_history->stories() : std::vector<DeliveredStory>{}));
    m_documentPhase.start(
        std::move(documents), m_inputs.harvest.connections, m_inputs.harvest.unmarkedPages,
        [this](std::vector<BookRecord> records) { documentsWritten(std::move(records)); });
}

void CycleRun::documentsWritten(std::vector<BookRecord> records) {
    if (records.empty()) {
        // Every article failed: a book of nothing is no news either.
        m_policy.run([&] { m_observer.statusChanged("No news to report."); });
        finish(CycleResult::NoNews);
        return;
    }
    if (!m_bookSource.intact()) {
        // A book from a source that lost lines would be a wrong book.
        m_policy.report(Failure(failure::kFileIo, "The book source " + m_bookSource.path() +
                                                      " is incomplete; no book is built from it."));
        finish(CycleResult::Unbuilt);
        return;
    }
    if (!chooseBookPath()) {
        finish(CycleResult::Unbuilt);
        return;
    }
    m_phase = Phase::Building;
    m_job.records = std::move(records);
    m_job.failedSites = m_indexPhase.failures();
    m_road->build(m_job, m_observer, [this](BuildOutcome outcome) {
        m_actions.run([this, outcome] { built(outcome); });
    });
}

void CycleRun::built(BuildOutcome outcome) {
    if (m_phase != Phase::Building) return;
    switch (outcome) {
        case BuildOutcome::Built:
            placeBuiltBook();
            reportSuccess();
            rememberDelivered();
            deliver();
            break;
        case BuildOutcome::Stopped:
            stopPath();
            finish(CycleResult::Stopped);
            break;
        case BuildOutcome::Unbuilt:
            finish(CycleResult::Unbuilt);
            break;
    }
}

void CycleRun::reportSuccess() {
    m_policy.run([&] {
        const auto elapsed = static_cast<float>(m_clock.monotonicSeconds() - m_startTime);
        m_observer.statusChanged("Process on " + m_job.title + " complete in " +
                                 secondsText(elapsed) + "  seconds; the book is " +
                                 m_job.packagePath + ".");
    });
}

// The book is in place and history marks its articles delivered whatever
// becomes of the delivery: the book is there to be sent again (--deliver).
void CycleRun::deliver() {
    const DeliverySettings& settings = m_inputs.delivery;
    if (!BookDelivery::wanted(settings)) {
        finish(CycleResult::Built);
        return;
    }
    m_phase = Phase::Delivering;
    m_delivery = std::make_unique<BookDelivery>(settings, m_inputs.harvest.caFile, m_senders,
                                                m_observer, m_policy);
    m_delivery->start({m_job.packagePath, m_job.title}, [this](DeliveryReport report) {
        m_actions.run([this, report] { delivered(report); });
    });
}

void CycleRun::delivered(const DeliveryReport& report) {
    if (m_phase != Phase::Delivering) return;
    m_deliveryReport = report;
    finish(report.failed ? CycleResult::Undelivered : CycleResult::Built);
}

void CycleRun::stop(std::optional<std::string> why) {
    m_actions.run([this, why = std::move(why)] {
        // A second request while the road winds down changes nothing.
        if (m_phase == Phase::Idle || m_phase == Phase::Done || m_stopRequested) return;
        m_stopRequested = true;
        m_stopReason = why;
        m_policy.run([&] { m_observer.statusChanged("Please wait, stopping process..."); });
        if (m_phase == Phase::Building) {
            m_road->stop();
            return;
        }
        if (m_phase == Phase::Delivering) {
            stopPath();
            delivered(m_delivery->stop());
            return;
        }
        endFetches();
        stopPath();
        finish(CycleResult::Stopped);
    });
}

void CycleRun::abandon(std::optional<std::string> why) {
    m_actions.run([this, why = std::move(why)] {
        if (m_phase == Phase::Done) return;
        if (why && !m_stopReason) m_stopReason = why;
        if (m_phase == Phase::Delivering) {
            // The book is built: it stays, delivered or not.
            stopPath();
            delivered(m_delivery->stop());
            return;
        }
        endFetches();
        if (m_phase == Phase::Building) m_road->abandon();
        if (m_phase != Phase::Idle) stopPath();
        finish(CycleResult::Stopped);
    });
}

void CycleRun::dropSection(const std::string& name) {
    m_actions.run([this, name] {
        if (m_phase == Phase::Indexing) m_indexPhase.dropSection(name);
    });
}

void CycleRun::stopPath() {
    m_policy.run([&] { m_observer.statusChanged(m_stopReason.value_or(kUserStopped)); });
}

void CycleRun::startDeadline() {
    const int minutes = m_inputs.harvest.cycleMinutes;
    m_deadline = m_clock.callAfter(minutes * 60.0, [this] { deadlinePassed(); });
}

// A cycle that never ends would hold the data folder's lock, and an
// unattended run would never report, for ever.
void CycleRun::deadlinePassed() {
    m_deadline.reset();
    const int minutes = m_inputs.harvest.cycleMinutes;
    stop("Stopped: the cycle took longer than " + std::to_string(minutes) +
         (minutes == 1 ? " minute" : " minutes") + " (CycleMinutes).");
}

// Chosen before the build phase, so the converter is told the same name
// the book is found under. An earlier book of the name is never replaced
// silently: with Overwrite the new one replaces it in one step once built.
bool CycleRun::chooseBookPath() {
    const bool overwrite = m_inputs.book.overwrite;
    return m_policy.run([&] {
        const bool replaceInPlace = overwrite && !m_road->needsConverter();
        m_job.packagePath = replaceInPlace ? m_wantedBookPath : freeBookPath(m_wantedBookPath);
        m_job.replaceExisting = replaceInPlace;
        m_bookPathWasFree =
            m_job.packagePath != m_wantedBookPath || !regularFileExists(m_wantedBookPath);
    });
}

// The converter writes where it is told; with Overwrite its book then takes
// the old one's place.
void CycleRun::placeBuiltBook() {
    if (!m_inputs.book.overwrite || m_job.packagePath == m_wantedBookPath) return;
    m_policy.run([&] {
        replaceFile(m_job.packagePath, m_wantedBookPath);
        m_job.packagePath = m_wantedBookPath;
    });
}

// What a stopped build left at a path that was free is half a book.
void CycleRun::removePartialBook() {
    if (!m_bookPathWasFree) return;
    if (m_policy.test([&] { return regularFileExists(m_job.packagePath); }))
        m_policy.run([&] { deleteFile(m_job.packagePath); });
}

// Every step stands on its own, so a failure never leaves temp.dat behind
// unreported, and the window always hears the end.
void CycleRun::finish(CycleResult result) {
    const bool started = m_phase != Phase::Idle;
    const bool building = m_phase == Phase::Building;
    m_phase = Phase::Done;
    m_result = result;
    m_deadline.reset();
    endFetches();
    if (building && result == CycleResult::Stopped) removePartialBook();
    if (started) summarize(result == CycleResult::Built || result == CycleResult::Undelivered);
    m_policy.run([&] { m_bookSource.close(); });
    // A book source left by an interrupted run goes; while another cycle
    // holds the lock, the book source is that cycle's.
    if (m_lock.held() || m_lock.acquire()) {
        if (m_policy.test([&] { return regularFileExists(m_bookSource.path()); }))
            m_policy.run([&] { deleteFile(m_bookSource.path()); });
    }
    m_lock.release();
    m_observer.cycleFinished(result);
}

void CycleRun::endFetches() {
    m_indexPhase.stop();
    m_documentPhase.stop();
}

std::string CycleRun::secondsText(float seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(seconds));
    return buffer;
}

}  // namespace bm
