#pragma once

#include <curl/curl.h>

#include <QObject>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "net/mail_plan.h"
#include "net/mail_sender.h"
#include "net/password_command.h"
#include "net/password_result.h"
#include "settings/delivery_settings.h"

namespace bm {

class SmtpKeyring;
class SmtpSubmission;
struct SmtpLogin;

// Mail sending over libcurl's SMTP on a thread of its own (libcurl waits for
// the server's verdict on a message without returning): the caller never
// waits, and its end is told from the caller's event loop. A mailing runs
// in three steps, each checked before the next: the plan (addresses, the
// server, the book's size; SmtpSecurity=none refused to anything but
// loopback before any connection), the password (SmtpPasswordCommand, else
// the keyring; none without SmtpUser), then the mail itself. Destroy it on
// its thread, never from inside its own callback.
class CurlMailSender final : public MailSender {
public:
    // caFile: the certificates to trust, as for fetching ([Harvest]
    // CaFile); empty: the system's store.
    CurlMailSender(DeliverySettings settings, std::string caFile);
    ~CurlMailSender() override;
    CurlMailSender(const CurlMailSender&) = delete;
    CurlMailSender& operator=(const CurlMailSender&) = delete;

    void send(const MailBook& book, Done done) override;
    bool cancel() override;
    bool busy() const override { return m_busy; }

    // How long SmtpPasswordCommand may take; PasswordCommand::kDeadline
    // unless set.
    void setPasswordDeadline(std::chrono::milliseconds deadline) { m_passwordDeadline = deadline; }

private:
    void askPassword();
    void passwordReady(PasswordResult result);
    void submit(SmtpLogin& login);
    void finishLater(MailResult result);
    void finish(MailResult result);
    // Ends the submission's thread (cutting its connection first) and
    // drops it; whether the server had taken the mail.
    bool release();

    DeliverySettings m_settings;
    std::string m_caFile;
    std::chrono::milliseconds m_passwordDeadline = PasswordCommand::kDeadline;
    MailPlan m_plan;
    Done m_done;
    bool m_busy = false;
    // Told apart so that the end of a cancelled mailing is never delivered.
    std::uint64_t m_round = 0;
    std::unique_ptr<PasswordCommand> m_command;
    std::unique_ptr<SmtpKeyring> m_keyring;
    std::unique_ptr<SmtpSubmission> m_submission;
    std::thread m_worker;              // runs m_submission
    CURLcode m_workerCode = CURLE_OK;  // written by the worker, read after joining it
    // The context of the queued calls (the end of a mailing); they go with it.
    QObject m_context;
};

}  // namespace bm
