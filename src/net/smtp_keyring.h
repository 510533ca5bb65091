#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "net/mail_keyring.h"
#include "net/password_result.h"

namespace QKeychain {
class Job;
}

namespace bm {

// The mail server's password in the desktop's keyring (Secret Service,
// KWallet; through QtKeychain), under service "brindlemark" and a key made
// of the user and the server. Never a file of its own: where no keyring
// answers (a run from cron without a desktop session), reading fails.
// Without a desktop session bus no keyring is asked: each call fails at once
// and says so. Every callback comes from the event loop, never from inside
// the call that started it, and never after the object has gone.
class SmtpKeyring final : public MailKeyring {
public:
    static constexpr const char* kService = "brindlemark";

    using Stored = MailKeyring::Done;

    SmtpKeyring() = default;
    SmtpKeyring(const SmtpKeyring&) = delete;
    SmtpKeyring& operator=(const SmtpKeyring&) = delete;

    // "user@host:port": the key of the password of user at server.
    static std::string keyFor(const std::string& user, const std::string& server);

    void read(const std::string& user, const std::string& server, PasswordDone done);
    // Stores (replaces) the password; the caller wipes its own copy.
    void store(const std::string& user, const std::string& server, const std::string& password,
               Stored done) override;
    // Removes the password; one that is not there counts as removed.
    void forget(const std::string& user, const std::string& server, Stored done) override;

private:
    // True, with done called from the event loop, when no keyring can be
    // asked.
    bool refusedWithoutSession(Stored done);
    void startJob(QKeychain::Job* job, const std::string& key,
                  std::function<void(QKeychain::Job&)> finished);

    // The parent of every job: a job still running goes with it, and its
    // callback with it.
    QObject m_context;
};

}  // namespace bm
