#include "net/smtp_keyring.h"

#include <qt6keychain/keychain.h>

#include <QTimer>

namespace bm {

namespace {

std::string keyringFailure(const QKeychain::Job& job) {
    return "The keyring could not be used for the mail password: " +
           job.errorString().toStdString();
}

}  // namespace

std::string SmtpKeyring::keyFor(const std::string& user, const std::string& server) {
    return user + "@" + server;
}

void SmtpKeyring::startJob(QKeychain::Job* job, const std::string& key,
                           std::function<void(QKeychain::Job&)> finished) {
    job->setAutoDelete(false);
    // Never the plain-text file QtKeychain falls back to when asked.
    job->setInsecureFallback(false);
    job->setKey(QString::fromStdString(key));
    QObject::connect(job, &QKeychain::Job::finished, &m_context,
                     [job, finished = std::move(finished)](QKeychain::Job*) {
                         job->deleteLater();
                         finished(*job);
                     });
    job->start();
}

void SmtpKeyring::read(const std::string& user, const std::string& server, PasswordDone done) {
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
    auto* job = new QKeychain::WritePasswordJob(kService, &m_context);
    job->setTextData(QString::fromStdString(password));
    startJob(job, keyFor(user, server), [this, done = std::move(done)](QKeychain::Job& finished) {
        std::optional<Failure> failure;
        if (finished.error() != QKeychain::NoError)
            failure = Failure(failure::kRefused, keyringFailure(finished));
        QTimer::singleShot(0, &m_context, [done, failure] { done(failure); });
    });
}

void SmtpKeyring::forget(const std::string& user, const std::string& server, Stored done) {
    auto* job = new QKeychain::DeletePasswordJob(kService, &m_context);
    startJob(job, keyFor(user, server), [this, done = std::move(done)](QKeychain::Job& finished) {
        std::optional<Failure> failure;
        const QKeychain::Error error = finished.error();
        if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
            failure = Failure(failure::kRefused, keyringFailure(finished));
        QTimer::singleShot(0, &m_context, [done, failure] { done(failure); });
    });
}

}  // namespace bm
