/*
 * Delivers a built book by copying it to the reader's folder and then mailing it, collecting the
 * outcome in one report. start() stores the done callback and runs copy() and then mail(); the
 * mail result comes back through mailed(), and both paths end in finish(), which hands over the
 * report. stop() drops the callback and cancels a mailing under way.
 */
#include "engine/book_delivery.h"

#include <utility>

#include "engine/reader_copy.h"

namespace bm {

BookDelivery::BookDelivery(DeliverySettings settings, std::string caFile, MailSenderFactory senders,
                           CycleObserver& observer, ErrorPolicy& policy)
    : m_settings(std::move(settings)),
      m_caFile(std::move(caFile)),
      m_senders(std::move(senders)),
      m_observer(observer),
      m_policy(policy) {}

BookDelivery::~BookDelivery() = default;

bool BookDelivery::wanted(const DeliverySettings& settings) {
    return !settings.mailTo.empty() || !settings.copyTo.empty();
}

void BookDelivery::start(const MailBook& book, Done done) {
    m_done = std::move(done);
    // The copy first: it is quick, and a mail that fails still leaves the
    // book on the reader.
    copy(book.path);
    mail(book);
}

void BookDelivery::copy(const std::string& bookPath) {
    if (m_settings.copyTo.empty()) return;
    ReaderCopy copied;
    // When the policy's run reports failure, the delivery counts as failed and no copy line is
    // said.
    if (!m_policy.run([&] { copied = copyBookToReader(bookPath, m_settings.copyTo); })) {
        m_report.failed = true;
        return;
    }
    if (copied.copied) m_report.copiedTo = copied.path;
    m_policy.run([&] { m_observer.statusChanged(copied.line + "."); });
}

void BookDelivery::mail(const MailBook& book) {
    if (m_settings.mailTo.empty()) {
        finish();
        return;
    }
    if (!m_senders) {
        // Without a sender factory, the mail step ends as a failed result, reported and finished
        // like any other.
        mailed({Failure(failure::kInternal, "this program cannot send mail")});
        return;
    }
    m_policy.run(
        [&] { m_observer.statusChanged("Mailing the book to " + m_settings.mailTo + "..."); });
    m_sender = m_senders(m_settings, m_caFile);
    // The sender answers through mailed(), which always ends in finish().
    m_sender->send(book, [this](MailResult result) { mailed(result); });
}

void BookDelivery::mailed(const MailResult& result) {
    if (result.sent()) {
        taken();
    } else {
        m_report.failed = true;
        // The failure keeps its number, and its description is prefixed with the recipient.
        m_policy.report(Failure(result.failure->number(), "The book was not mailed to " +
                                                              m_settings.mailTo + ": " +
                                                              result.failure->description()));
    }
    finish();
}

void BookDelivery::taken() {
    m_report.mailedTo = m_settings.mailTo;
    m_policy.run(
        [&] { m_observer.statusChanged("The book was mailed to " + m_settings.mailTo + "."); });
}

void BookDelivery::finish() {
    if (!m_done) return;
    // m_done is cleared before the call, so done runs at most once even if finish() is reached
    // again.
    Done done = std::exchange(m_done, nullptr);
    done(m_report);
}

DeliveryReport BookDelivery::stop() {
    // With the callback dropped, a later sender answer still updates the report, but finish()
    // calls nothing.
    m_done = nullptr;
    if (m_sender && m_sender->busy()) {
        // A mail the server took before the stop is mailed, whatever the
        // stop: the reader gets it.
        if (m_sender->cancel()) {
            taken();
            return m_report;
        }
        // A cancel that finds the mail not yet taken counts the delivery as failed.
        m_report.failed = true;
        m_policy.run(
            [&] { m_observer.statusChanged("The book was not mailed: the mailing was stopped."); });
    }
    return m_report;
}

}  // namespace bm
