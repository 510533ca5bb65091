/*
 * Implements reading, storing and forgetting the mail password through QtKeychain jobs. Each call
 * first checks that the session bus is connected; without it, a failure is queued and no job is
 * made. Otherwise a job parented to m_context goes through startJob, which refuses the plain-file
 * fallback, sets the key and, on finish, schedules the job's deletion and runs the per-operation
 * handler. Each handler maps the job's error to a Failure or none and queues the answer on
 * m_context, so destroying the keyring drops any pending answer.
 */
#include "net/smtp_keyring.h"

#include <qt6keychain/keychain.h>

#include <QDBusConnection>
#include <QTimer>

namespace bm {

namespace {

// simplified() collapses newlines and runs of spaces into single spaces, which keeps the message
// on one line.
std::string keyringFailure(const QString& reason) {
    // One line, whatever the keyring's own words.
    return "The keyring could not be used for the mail password: " +
           reason.simplified().toStdString();
}

std::string keyringFailure(const QKeychain::Job& job) {
    return keyringFailure(job.errorString());
}

// Every keyring QtKeychain reaches here is a service of the session bus;
// under cron there is none, and the bus library's own words would only puzzle.
bool sessionBusAnswers() {
    return QDBusConnection::sessionBus().isConnected();
}

}  // namespace

std::string SmtpKeyring::keyFor(const std::string& user, const std::string& server) {
    return user + "@" + server;
}

void SmtpKeyring::startJob(QKeychain::Job* job, const std::string& key,
                           std::function<void(QKeychain::Job&)> finished) {
    // Auto-delete is off so the job stays valid while the handler reads its error and data;
    // deleteLater frees it afterwards.
    job->setAutoDelete(false);
    // Never the plain-text file QtKeychain falls back to when asked.
    job->setInsecureFallback(false);
    job->setKey(QString::fromStdString(key));
    // m_context as receiver keeps the handler from running once the keyring is gone.
    QObject::connect(job, &QKeychain::Job::finished, &m_context,
                     [job, finished = std::move(finished)](QKeychain::Job*) {
                         // deleteLater, not delete, because this runs inside the job's own
                         // finished signal.
                         job->deleteLater();
                         finished(*job);
                     });
    job->start();
}

bool SmtpKeyring::refusedWithoutSession(Stored done) {
    if (sessionBusAnswers()) return false;
    const Failure failure(failure::kRefused,
                          keyringFailure(QStringLiteral("no keyring answers without a desktop "
                                                        "session")));
    QTimer::singleShot(0, &m_context, [done = std::move(done), failure] { done(failure); });
    return true;
}

void SmtpKeyring::read(const std::string& user, const std::string& server, PasswordDone done) {
    // Adapts the Stored callback to PasswordDone: a session failure becomes a PasswordResult with
    // an empty password.
    if (refusedWithoutSession([done](std::optional<Failure> failure) {
            done({{}, std::move(failure)});
        }))
        return;
    const std::string key = keyFor(user, server);
    auto* job = new QKeychain::ReadPasswordJob(kService, &m_context);
    startJob(job, key, [this, key, done = std::move(done)](QKeychain::Job& finished) {
        PasswordResult result;
        if (finished.error() == QKeychain::NoError)
            result.password =
                static_cast<QKeychain::ReadPasswordJob&>(finished).textData().toStdString();
        else if (finished.error() == QKeychain::EntryNotFound)
            result.failure =
                Failure(failure::kFileNotFound,
                        "No password for " + key + " in the keyring, and no SmtpPasswordCommand");
        else
            result.failure = Failure(failure::kRefused, keyringFailure(finished));
        // A job may finish inside start(): the answer always waits for the
        // event loop.
        QTimer::singleShot(0, &m_context, [done, result = std::move(result)]() mutable {
            done(std::move(result));
        });
    });
}

void SmtpKeyring::store(const std::string& user, const std::string& server,
                        const std::string& password, Stored done) {
    if (refusedWithoutSession(done)) return;
    auto* job = new QKeychain::WritePasswordJob(kService, &m_context);
    // The password is copied into a QString that the job holds until it is freed.
    job->setTextData(QString::fromStdString(password));
    startJob(job, keyFor(user, server), [this, done = std::move(done)](QKeychain::Job& finished) {
        std::optional<Failure> failure;
        if (finished.error() != QKeychain::NoError)
            failure = Failure(failure::kRefused, keyringFailure(finished));
        // Queued like the answer in read, so store never answers from inside its own call.
        QTimer::singleShot(0, &m_context, [done, failure] { done(failure); });
    });
}

void SmtpKeyring::forget(const std::string& user, const std::string& server, Stored done) {
    if (refusedWithoutSession(done)) return;
    auto* job = new QKeychain::DeletePasswordJob(kService, &m_context);
    startJob(job, keyFor(user, server), [this, done = std::move(done)](QKeychain::Job& finished) {
        std::optional<Failure> failure;
        const QKeychain::Error error = finished.error();
        // EntryNotFound is treated as success, so forgetting twice does not fail.
        if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
            failure = Failure(failure::kRefused, keyringFailure(finished));
        QTimer::singleShot(0, &m_context, [done, failure] { done(failure); });
    });
}

}  // namespace bm
