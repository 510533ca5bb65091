/*
 * Runs one news cycle driven from a window's controls. It locks the controls and checks the
 * settings, then reads each queued site's index page for article links. Each linked document is
 * then fetched into a temporary book source file, the build phase makes the package, and finish
 * restores the window. Nearly every step goes through m_policy.run or m_policy.test, so a failing
 * step is reported and the cycle moves on to its next step. The desk's two queues, sections to
 * parse and documents to download, are the shared state. Each loop takes the head entry and
 * removes it whether or not its fetch worked, and a Stop only sets a flag that the loops test
 * between items.
 */
#include "engine/news_cycle.h"

#include <array>

#include "engine/file_ops.h"
#include "settings/parse_list.h"
#include "text/date_tokens.h"
#include "text/link_harvest.h"
#include "text/page_text.h"

namespace bm {

namespace {

// Disabled at the start, in this order; the finish enables them again.
constexpr std::array kLockedControls{"Command1", "Command2", "Command7", "Text2",    "Text4",
                                     "Text6",    "Text3",    "Check5",   "Command4", "Command5"};
// Differs from kLockedControls only at its head: Command6 instead of Command1, which finish
// enables on its own first.
constexpr std::array kFinishEnables{"Command6", "Command2", "Command7", "Text2",    "Text4",
                                    "Text6",    "Text3",    "Check5",   "Command4", "Command5"};

// message is shown in a box only when Check4 is ticked; status always goes to the status line.
struct StartCheck {
    const char* message;
    const char* status;
};

constexpr StartCheck kSettingsComplete{
    "Please finish configuring this program. (Output File or Paperback location)",
    "Configuration incomplete: Output File or Paperback location"};
constexpr StartCheck kConverterPresent{"Cannot find Paperback. Please check settings.",
                                       "File/Path of Paperback not found."};
constexpr StartCheck kSitesChosen{"You have not chosen any sites to check.",
                                  "No download sites chosen."};

}  // namespace

NewsCycle::NewsCycle(Desk& desk, Transfer& transfer, const SiteCatalogue& catalogue, Clock& clock,
                     BuildPhase& builder, std::string dataFolder)
    : m_desk(desk),
      m_transfer(transfer),
      m_catalogue(catalogue),
      m_clock(clock),
      m_builder(builder),
      m_policy(desk),
      m_bookSource(std::move(dataFolder) + "/temp.dat") {}

// Per-cycle values are reset first, so this cycle's finish never restores a previous cycle's
// template or closes its file. finish runs on every result, CheckFailed included.
CycleResult NewsCycle::start() {
    m_titleTemplate.reset();
    m_startTime = 0.0;
    m_bookSourceOpen = false;
    const CycleResult result = passStartUpChecks() ? runPhases() : CycleResult::CheckFailed;
    finish();
    return result;
}

void NewsCycle::stop() {
    m_desk.setEnabled("Command6", false);
    m_desk.setAllStop(true);
    m_desk.setStatus("Please wait, stopping process...");
}

// A check that cannot even be made (rather than finding a setting missing) is
// reported like any failure, and the cycle ends through the finish.
bool NewsCycle::passStartUpChecks() {
    bool passed = false;
    // passed stays false when runStartUpChecks throws, so that counts as a failed check.
    m_policy.run([&] { passed = runStartUpChecks(); });
    return passed;
}

bool NewsCycle::runStartUpChecks() {
    // The controls are locked before any check, so a failed check still leaves them for finish to
    // enable.
    for (const char* control : kLockedControls) m_desk.setEnabled(control, false);
    // The title template is kept before the index phase fills dates into Text2, and finish puts it
    // back.
    m_titleTemplate = m_desk.text("Text2");

    const StartCheck* failed = nullptr;
    // The checks run in order and only the first failing one is reported: an empty Text4 with no
    // sites chosen gives just the configuration message.
    if (m_desk.text("Text4").empty() || m_desk.text("Text6").empty())
        failed = &kSettingsComplete;
    else if (!regularFileExists(m_desk.text("Text6")))
        failed = &kConverterPresent;
    else if (m_desk.toParse().count() == 0)
        failed = &kSitesChosen;
    if (failed) {
        if (ticked("Check4")) m_desk.messageBox(failed->message, MessageIcon::Exclamation);
        m_desk.setStatus(failed->status);
        return false;
    }
    m_desk.setVisible("Command6", true);
    m_desk.setFocus("Command6");
    return true;
}

// A stop in the index or document phase goes through stopPath; NoNews skips the document and build
// phases.
CycleResult NewsCycle::runPhases() {
    switch (indexPhase()) {
        case IndexEnd::Stopped:
            stopPath();
            return CycleResult::Stopped;
        case IndexEnd::NoNews:
            return CycleResult::NoNews;
        case IndexEnd::Documents:
            break;
    }
    if (!documentPhase()) {
        stopPath();
        return CycleResult::Stopped;
    }
    return buildPhase();
}

NewsCycle::IndexEnd NewsCycle::indexPhase() {
    // Each set-up step is guarded on its own, so a failed date fill or status update does not keep
    // the loop from running.
    m_policy.run([&] { m_startTime = m_clock.monotonicSeconds(); });
    m_policy.run([&] { m_desk.setText("Text2", fillDate(m_desk.text("Text2"), m_clock.today())); });
    m_policy.run([&] { m_desk.setText("Text4", fillDate(m_desk.text("Text4"), m_clock.today())); });
    m_policy.run([&] { m_desk.setStatus("Parsing HTML document..."); });
    m_policy.run([&] { m_desk.yield(); });
    // At least one index page is read. The stop flag is tested before each page, and the loop ends
    // when the parse queue is empty.
    do {
        if (m_policy.test([&] { return m_desk.allStop(); })) return IndexEnd::Stopped;
        readIndexPage();
    } while (m_policy.test([&] { return m_desk.toParse().count() > 0; }));

    // With no document address harvested from any site, the cycle ends here without opening the
    // book source.
    if (m_policy.test([&] { return m_desk.toDownloadCount() == 0; })) {
        m_policy.run([&] { m_desk.setStatus("No news to report."); });
        return IndexEnd::NoNews;
    }
    return IndexEnd::Documents;
}

// A site whose row or page cannot be had contributes no links: nothing of the
// site read before is harvested again.
void NewsCycle::readIndexPage() {
    // row stays -1 only when located is false, and then it is never used.
    int row = -1;
    std::string address;
    const bool located = m_policy.run([&] {
        row = firstQueuedRow();
        address = fillDate(siteAt(row).indexUrl, m_clock.today());
    });
    if (located) {
        if (const std::optional<std::string> page = fetch(address)) harvestIndexPage(*page, row);
    }
    // The head entry goes even when locating or fetching failed, so a bad entry cannot repeat
    // forever. On an empty list the throw skips the remove.
    m_policy.run([&] {
        firstQueuedRow();  // the same complaint as reading an empty list
        m_desk.toParse().remove(0);
    });
}

// The page is harvested as fetched: its links keep their letter case.
void NewsCycle::harvestIndexPage(const std::string& page, int row) {
    std::string title;  // a page without a title counts as untitled
    m_policy.run([&] { title = toLowerAscii(pageTitle(page).value_or("")); });
    // The title is compared in lower case, so a page titled "404 Not Found" yields no links.
    if (!m_policy.test([&] { return title.find("404 not found") == std::string::npos; })) return;

    std::string mask;
    if (!m_policy.run([&] { mask = fillDate(siteAt(row).newsMask, m_clock.today()); })) return;
    std::vector<std::string> links;
    // Links are resolved against the transfer's effective URL, which is this page's because its
    // fetch came just before.
    m_policy.run([&] { links = harvestLinks(page, m_transfer.effectiveUrl(), mask); });
    // Each link is added in its own guard, so one failing add does not lose the links after it.
    for (const std::string& link : links) m_policy.run([&] { m_desk.toDownloadAdd(link); });
}

// Returns false when the phase ended on a stop request.
bool NewsCycle::documentPhase() {
    m_policy.run([&] { m_bookSource.open(); });
    // The flag lets finish close the source when the phase ends early.
    m_bookSourceOpen = true;
    m_policy.run([&] { m_desk.setStatus("Grabbing body of document..."); });
    m_policy.run([&] { m_desk.yield(); });
    do {
        // On a stop the source is closed here, before stopPath runs.
        if (m_policy.test([&] { return m_desk.allStop(); })) {
            m_policy.run([&] { m_bookSource.close(); });
            return false;
        }
        takeDocument();
    } while (m_policy.test([&] { return m_desk.toDownloadCount() > 0; }));

    m_policy.run([&] { m_bookSource.close(); });
    m_bookSourceOpen = false;
    return true;
}

// A document that cannot be fetched gets no record, so no record ever
// repeats another document's text.
void NewsCycle::takeDocument() {
    std::string address;
    if (m_policy.run([&] { address = firstDownload(); })) {
        if (const std::optional<std::string> page = fetch(address)) writeRecord(*page);
    }
    // As in readIndexPage, the head goes whether or not it was fetched, and an empty list throws
    // before the remove.
    m_policy.run([&] {
        firstDownload();  // the same complaint as reading an empty list
        m_desk.toDownloadRemove(0);
    });
}

// Each record is four lines: "---", the title, "Subject:" with the title, then the body.
void NewsCycle::writeRecord(const std::string& page) {
    std::string title;  // a failed title or body leaves its lines empty
    m_policy.run([&] { title = pageTitle(page).value_or(""); });
    writeLine("---");
    writeLine(title);
    writeLine("Subject:" + title);
    std::string body;
    m_policy.run([&] { body = pageBody(page); });
    writeLine(body);
}

void NewsCycle::writeLine(const std::string& text) {
    m_policy.run([&] { m_bookSource.writeLine(text); });
}

CycleResult NewsCycle::buildPhase() {
    BuildOutcome outcome = BuildOutcome::Stopped;
    // Unbuilt only when buildPackage throws; a returned Stopped takes the stop path instead.
    if (!m_policy.run([&] { outcome = m_builder.buildPackage(); })) return CycleResult::Unbuilt;
    if (outcome == BuildOutcome::Stopped) {
        stopPath();
        return CycleResult::Stopped;
    }
    // m_startTime is still 0.0 here if reading the clock failed in the index phase.
    m_policy.run([&] { m_builder.reportSuccess(m_startTime); });
    return CycleResult::Built;
}

// Clears the stop flag so the next Start begins unstopped.
void NewsCycle::stopPath() {
    m_policy.run([&] { m_desk.setStatus("User stopped process before session completed."); });
    m_policy.run([&] { m_desk.setAllStop(false); });
}

// Every step stands on its own, so a failure never leaves the window locked.
void NewsCycle::finish() {
    m_policy.run([&] { m_desk.setEnabled("Command1", true); });
    if (m_policy.test([&] { return m_bookSourceOpen; }))
        m_policy.run([&] { m_bookSource.close(); });
    // The temporary book source is deleted whatever the result, after the build phase has had it.
    if (m_policy.test([&] { return regularFileExists(m_bookSource.path()); }))
        m_policy.run([&] { deleteFile(m_bookSource.path()); });
    if (m_titleTemplate) m_policy.run([&] { m_desk.setText("Text2", *m_titleTemplate); });
    // Text4 gets the output folder and name again, undoing the date filled in by the index phase.
    m_policy.run([&] { m_desk.setText("Text4", m_desk.outputFolder() + m_desk.outputName()); });
    m_policy.run([&] { m_desk.setVisible("Command6", false); });
    // A Stop that came after the last stop test must not stop the next cycle.
    m_policy.run([&] { m_desk.setAllStop(false); });
    // The parse queue is refilled from the catalogue, so the next Start finds the sites again.
    m_policy.run([&] { fillFromQueue(m_desk.toParse(), m_catalogue); });
    m_policy.run([&] { m_desk.toDownloadClear(); });
    m_policy.run([&] { m_desk.setFocus("Command1"); });
    for (const char* control : kFinishEnables)
        m_policy.run([&] { m_desk.setEnabled(control, true); });
    // With Check3 ticked the program ends once the cycle is over.
    if (m_policy.test([&] { return ticked("Check3"); })) m_policy.run([&] { m_desk.endProgram(); });
}

// Returns nothing when setting the address fails or fetchText throws; otherwise whatever fetchText
// gave.
std::optional<std::string> NewsCycle::fetch(const std::string& address) {
    // Without the new address the component would fetch the previous page again.
    if (!m_policy.run([&] { m_transfer.setRequestUrl(address); })) return std::nullopt;
    std::optional<std::string> page;
    m_policy.run([&] { page = m_transfer.fetchText(m_transfer.requestUrl()); });
    return page;
}

// Throws kOutOfRange for -1 or any row past the catalogue, which the guards above report.
const SiteEntry& NewsCycle::siteAt(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= m_catalogue.rows.size())
        throw Failure(failure::kOutOfRange, "Site catalogue has no row " + std::to_string(row));
    return m_catalogue.rows[static_cast<std::size_t>(row)];
}

// Throws on an empty queue so callers can use the throw as the empty-list complaint.
int NewsCycle::firstQueuedRow() {
    ParseList& list = m_desk.toParse();
    if (list.count() <= 0)
        throw Failure(failure::kOutOfRange, "Sections left to download is empty");
    return list.entry(0).row;
}

std::string NewsCycle::firstDownload() const {
    if (m_desk.toDownloadCount() <= 0)
        throw Failure(failure::kOutOfRange, "Documents left to download is empty");
    return m_desk.toDownloadItem(0);
}

// Only a state of exactly 1 counts as ticked; any other value is unticked.
bool NewsCycle::ticked(const char* checkBox) const {
    return m_desk.checked(checkBox) == 1;
}

}  // namespace bm
