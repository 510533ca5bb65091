#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/book_delivery.h"
#include "engine/book_source.h"
#include "engine/build_phase.h"
#include "engine/clock.h"
#include "engine/cycle_inputs.h"
#include "engine/cycle_lock.h"
#include "engine/cycle_observer.h"
#include "engine/document_phase.h"
#include "engine/error_policy.h"
#include "engine/index_phase.h"
#include "engine/serial_actions.h"
#include "net/transfer.h"
#include "settings/delivery_history.h"

namespace bm {

// One cycle, from the start-up checks through the index, document and build
// phases to the finish. It owns everything of the cycle: the inputs taken
// at Start (so the dated title and package path are computed once), its
// lists and its stop request. It runs from the event loop and tells the
// window what happens through the observer; cycleFinished is its last word.
class CycleRun {
public:
    // temp.dat goes to dataFolder.
    CycleRun(CycleInputs inputs, Transfer& transfer, Clock& clock, BuildRoads roads,
             CycleObserver& observer, const std::string& dataFolder);
    ~CycleRun();
    CycleRun(const CycleRun&) = delete;
    CycleRun& operator=(const CycleRun&) = delete;

    // The checks, then the first phase; the rest comes from the event loop.
    void start();
    // Stop: every fetch ends at once and the cycle takes its stop path; in
    // the build phase the road stops at its next stop test. why replaces
    // the stop path's status text (a deadline, a signal).
    void stop(std::optional<std::string> why = std::nullopt);
    // The window is closing, or the program was told to end: the stop path
    // and the finish run now, whatever the phase, and nothing happens after
    // them.
    void abandon(std::optional<std::string> why = std::nullopt);
    // Leaves out the site of that name, while its index is not yet read.
    void dropSection(const std::string& name);
    // How the built book is mailed; without it a cycle whose settings ask
    // for mail cannot deliver by mail. Set before start().
    void setMailSenders(MailSenderFactory senders) { m_senders = std::move(senders); }

    bool finished() const { return m_result.has_value(); }
    std::optional<CycleResult> result() const { return m_result; }
    const std::string& bookSourcePath() const { return m_bookSource.path(); }
    // The file the book goes to: known once the build phase begins.
    const std::string& bookPath() const { return m_job.packagePath; }
    // What the cycle was given at Start.
    const CycleInputs& inputs() const { return m_inputs; }

    // The seconds of the success report: at most seven significant digits,
    // no trailing zeros, no decimal point for a whole number.
    static std::string secondsText(float seconds);

private:
    enum class Phase { Idle, Indexing, Collecting, Building, Delivering, Done };

    bool passStartUpChecks();
    void startDeadline();
    void deadlinePassed();
    bool chooseBookPath();
    void placeBuiltBook();
    void removePartialBook();
    void indexRead(std::vector<Document> documents);
    void documentsWritten(std::vector<BookRecord> records);
    void built(BuildOutcome outcome);
    void reportSuccess();
    void deliver();
    void delivered(const DeliveryReport& report);
    void loadMemory();
    void reportUnread(const char* fileName, const std::vector<UnreadLines>& lines);
    void rememberDelivered();
    void summarize(bool built);
    void stopPath();
    void finish(CycleResult result);
    void endFetches();

    CycleInputs m_inputs;
    Transfer& m_transfer;
    Clock& m_clock;
    BuildRoads m_roads;
    CycleObserver& m_observer;
    ErrorPolicy m_policy;
    SerialActions m_actions;
    std::string m_dataFolder;
    BookSource m_bookSource;
    CycleLock m_lock;
    IndexPhase m_indexPhase;
    DocumentPhase m_documentPhase;

    BookJob m_job;
    // Without a history (off, or its file unreadable) nothing is skipped or saved.
    std::optional<DeliveryHistory> m_history;
    ValidatorsByAddress m_validators;
    bool m_validatorsRead = false;  // false: the file is not written over
    std::vector<AnchoredUnreadLine> m_unreadValidators;
    BuildPhase* m_road = nullptr;
    MailSenderFactory m_senders;
    std::unique_ptr<BookDelivery> m_delivery;
    DeliveryReport m_deliveryReport;
    std::unique_ptr<ScheduledCall> m_deadline;
    std::string m_datedOutputFile;
    // The book's dated path as set; the book may take a free name beside it.
    std::string m_wantedBookPath;
    // Nothing was at the book's path when the build began: whatever is
    // there after a stop is this cycle's partial book.
    bool m_bookPathWasFree = false;
    std::optional<std::string> m_stopReason;
    bool m_stopRequested = false;
    double m_startTime = 0.0;
    Phase m_phase = Phase::Idle;
    std::optional<CycleResult> m_result;
};

}  // namespace bm
