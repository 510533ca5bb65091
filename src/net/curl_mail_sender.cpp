/*
 * Sends one mail at a time through libcurl. send plans the mail, gets the SMTP password (from a
 * command, from the keyring, or none when there is no user), then runs the submission on a worker
 * thread. Every end reaches done through m_context's event loop, stamped with m_round. finish and
 * cancel bump the round, so a result still queued from an earlier send is dropped. release aborts
 * and joins the worker before the submission it uses is destroyed.
 */
#include "net/curl_mail_sender.h"

#include <QDateTime>
#include <QTimer>
#include <system_error>
#include <utility>

#include "net/curl_multi_driver.h"
#include "net/smtp_keyring.h"
#include "net/smtp_submission.h"

namespace bm {

CurlMailSender::CurlMailSender(DeliverySettings settings, std::string caFile)
    : m_settings(std::move(settings)), m_caFile(std::move(caFile)) {
    // Before any thread of libcurl's.
    initCurlOnce();
}

CurlMailSender::~CurlMailSender() {
    // The worker uses this object and the submission, so it is joined here before any member is
    // destroyed.
    cancel();
}

void CurlMailSender::send(const MailBook& book, Done done) {
    if (m_busy) {
        // This refusal goes through the event loop as well, so done never runs inside send.
        QTimer::singleShot(0, &m_context, [done = std::move(done)] {
            done({Failure(failure::kRefused, "A mail is being sent already")});
        });
        return;
    }
    m_busy = true;
    m_done = std::move(done);
    try {
        m_plan = planMail(m_settings, book);
    } catch (const Failure& failure) {
        finishLater({failure});
        return;
    }
    askPassword();
}

void CurlMailSender::askPassword() {
    // With no user, the mail is submitted with an empty login and no password is asked for.
    if (m_settings.smtpUser.empty()) {
        SmtpLogin none;
        submit(none);
        return;
    }
    auto ready = [this](PasswordResult result) { passwordReady(std::move(result)); };
    if (!m_settings.smtpPasswordCommand.empty()) {
        m_command =
            std::make_unique<PasswordCommand>(m_settings.smtpPasswordCommand, m_passwordDeadline);
        m_command->start(ready);
    } else {
        m_keyring = std::make_unique<SmtpKeyring>();
        m_keyring->read(m_settings.smtpUser, m_settings.smtpServer, ready);
    }
}

void CurlMailSender::passwordReady(PasswordResult result) {
    if (!result.ok()) {
        finishLater({result.failure});
        return;
    }
    SmtpLogin login{m_settings.smtpUser, std::move(result.password)};
    submit(login);
}

void CurlMailSender::submit(SmtpLogin& login) {
    try {
        m_submission =
            std::make_unique<SmtpSubmission>(m_plan, login, m_caFile, QDateTime::currentDateTime());
    } catch (const Failure& failure) {
        // The password is wiped on this failure path as well as after success.
        wipePassword(login.password);
        finishLater({failure});
        return;
    }
    // libcurl holds its own copy now.
    wipePassword(login.password);
    SmtpSubmission* submission = m_submission.get();
    try {
        // m_workerCode is written only on this thread and read by release after join, so the join
        // orders the two.
        m_worker = std::thread([this, submission, round = m_round] {
            m_workerCode = submission->perform();
            MailResult result = submission->result(m_workerCode);
            QMetaObject::invokeMethod(
                &m_context,
                [this, round, result = std::move(result)]() mutable {
                    if (round == m_round) finish(std::move(result));
                },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error& error) {
        // No thread was started, so the submission can be dropped at once.
        m_submission.reset();
        finishLater({Failure(failure::kInternal, error.what())});
    }
}

// The end is told from the event loop, after the step that found it has
// returned: the callback may then send again, or cancel, freely.
void CurlMailSender::finishLater(MailResult result) {
    QTimer::singleShot(0, &m_context,
                       [this, round = m_round, result = std::move(result)]() mutable {
                           if (round == m_round) finish(std::move(result));
                       });
}

void CurlMailSender::finish(MailResult result) {
    release();
    // done is taken out and cleared, and m_busy is reset, before it runs, so the callback may
    // start another send.
    Done done = std::move(m_done);
    m_done = {};
    m_busy = false;
    ++m_round;
    if (done) done(std::move(result));
}

bool CurlMailSender::cancel() {
    const bool taken = release();
    m_done = {};
    m_busy = false;
    ++m_round;
    return taken;
}

// Returns true only when a worker existed and its perform gave CURLE_OK; a release with no worker
// returns false.
bool CurlMailSender::release() {
    bool taken = false;
    if (m_worker.joinable()) {
        m_submission->abort();
        m_worker.join();
        taken = m_workerCode == CURLE_OK;
    }
    m_submission.reset();
    m_command.reset();
    m_keyring.reset();
    return taken;
}

}  // namespace bm
