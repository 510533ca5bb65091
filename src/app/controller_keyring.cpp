// The controller's part in the mail server's password: the keyring's jobs
// and their answers, for the Settings dialog to show.
#include <QPointer>

#include "app/controller.h"

namespace bm {

namespace {

// These texts go into the state's keyring message for the Settings dialog. The busy texts show
// while a job runs; the done texts replace them when the job succeeds.
constexpr const char* kStoringPassword = "Storing the password in the keyring...";
constexpr const char* kPasswordStored = "Password stored in the keyring.";
constexpr const char* kForgettingPassword = "Removing the password from the keyring...";
constexpr const char* kPasswordForgotten = "Password removed from the keyring.";
constexpr const char* kNoKeyringPart = "No keyring answers here: the password cannot be kept.";

}  // namespace

void Controller::askKeyring(const char* busy, const char* done,
                            const std::function<void(MailKeyring&, MailKeyring::Done)>& job) {
    // Only one keyring job runs at a time. A request made while one is busy is dropped without any
    // message.
    if (m_state->keyringBusy()) return;
    if (!m_parts.keyring) {
        m_state->setKeyring(false, kNoKeyringPart);
        return;
    }
    // Busy is set before the job starts. If the keyring answers at once, its answer then comes
    // after busy and is the one that stays.
    m_state->setKeyring(true, busy);
    // The keyring may answer after the controller has gone.
    QPointer<Controller> self(this);
    job(*m_parts.keyring, [self, done](std::optional<Failure> failure) {
        // A failure's description takes the place of the done text. Either way, busy ends.
        if (self) self->m_state->setKeyring(false, failure ? failure->description() : done);
    });
}

void Controller::storeMailPassword(const std::string& user, const std::string& server,
                                   const std::string& password) {
    // The lambda holds user, server and password by reference. askKeyring calls it before
    // returning, so the references are still valid when store receives them.
    askKeyring(kStoringPassword, kPasswordStored,
               [&](MailKeyring& keyring, MailKeyring::Done done) {
                   keyring.store(user, server, password, std::move(done));
               });
}

void Controller::forgetMailPassword(const std::string& user, const std::string& server) {
    askKeyring(kForgettingPassword, kPasswordForgotten,
               [&](MailKeyring& keyring, MailKeyring::Done done) {
                   keyring.forget(user, server, std::move(done));
               });
}

}  // namespace bm
