#include "net/curl_mail_sender.h"

#include <QDateTime>
#include <QTimer>
#include <utility>

#include "net/smtp_keyring.h"
#include "net/smtp_submission.h"

namespace bm {

CurlMailSender::CurlMailSender(DeliverySettings settings, std::string caFile)
    : m_settings(std::move(settings)),
      m_caFile(std::move(caFile)),
      m_driver([this] { afterAction(); }) {}

CurlMailSender::~CurlMailSender() {
    cancel();
}

void CurlMailSender::send(const MailBook& book, Done done) {
    if (m_busy) {
        QTimer::singleShot(0, m_driver.context(), [done = std::move(done)] {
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
        wipePassword(login.password);
        finishLater({failure});
        return;
    }
    // libcurl holds its own copy now.
    wipePassword(login.password);
    const CURLMcode added = curl_multi_add_handle(m_driver.multi(), m_submission->easy());
    if (added != CURLM_OK) {
        m_submission.reset();
        finishLater({Failure(failure::kInternal, curl_multi_strerror(added))});
    }
}

void CurlMailSender::afterAction() {
    for (const CurlMultiDriver::Ended& ended : m_driver.takeEnded())
        if (m_submission && ended.easy == m_submission->easy())
            finishLater(m_submission->result(ended.code));
}

// The end is told from the event loop, after the step that found it has
// returned: the callback may then send again, or cancel, freely.
void CurlMailSender::finishLater(MailResult result) {
    QTimer::singleShot(0, m_driver.context(),
                       [this, round = m_round, result = std::move(result)]() mutable {
                           if (round == m_round) finish(std::move(result));
                       });
}

void CurlMailSender::finish(MailResult result) {
    release();
    Done done = std::move(m_done);
    m_done = {};
    m_busy = false;
    ++m_round;
    if (done) done(std::move(result));
}

void CurlMailSender::cancel() {
    release();
    m_done = {};
    m_busy = false;
    ++m_round;
}

void CurlMailSender::release() {
    if (m_submission) curl_multi_remove_handle(m_driver.multi(), m_submission->easy());
    m_submission.reset();
    m_command.reset();
    m_keyring.reset();
}

}  // namespace bm
