#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/error_policy.h"
#include "net/mail_sender.h"
#include "settings/delivery_settings.h"

namespace bm {

// Makes the mail sender for a delivery: the delivery settings and the
// certificates to trust ([Harvest] CaFile; empty: the system's store).
using MailSenderFactory =
    std::function<std::unique_ptr<MailSender>(const DeliverySettings&, const std::string& caFile)>;

// Where a book went.
struct DeliveryReport {
    std::string mailedTo;  // MailTo as set, when the server took the mail
    std::string copiedTo;  // the copy's path, when one was made
    // A delivery that was asked for did not happen (a failed copy, a mail
    // not sent, a mailing stopped). A reader that is not plugged in is no
    // failure: the folder's absence is said, and that is all.
    bool failed = false;
};

// The delivery of a built book, by the settings of [Delivery]: first the
// copy into the reader's folder (CopyTo), then the mail (MailTo). Each
// outcome is said in one line to the observer, a failure through the error
// policy; the book itself always stays where it is.
class BookDelivery {
public:
    using Done = std::function<void(DeliveryReport)>;

    BookDelivery(DeliverySettings settings, std::string caFile, MailSenderFactory senders,
                 CycleObserver& observer, ErrorPolicy& policy);
    ~BookDelivery();
    BookDelivery(const BookDelivery&) = delete;
    BookDelivery& operator=(const BookDelivery&) = delete;

    // Whether the settings ask for any delivery at all.
    static bool wanted(const DeliverySettings& settings);

    // Delivers book; done is called once, unless stop() comes first: from
    // inside start() when nothing is mailed, else from the event loop.
    void start(const MailBook& book, Done done);
    // Ends a mailing under way at once and returns what happened so far (a
    // mail the server had taken by then counts as mailed); done is not
    // called then.
    DeliveryReport stop();

private:
    void copy(const std::string& bookPath);
    void mail(const MailBook& book);
    void mailed(const MailResult& result);
    void taken();
    void finish();

    DeliverySettings m_settings;
    std::string m_caFile;
    MailSenderFactory m_senders;
    CycleObserver& m_observer;
    ErrorPolicy& m_policy;
    DeliveryReport m_report;
    Done m_done;
    std::unique_ptr<MailSender> m_sender;
};

}  // namespace bm
