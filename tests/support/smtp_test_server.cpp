#include "support/smtp_test_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef BM_SMTP_SERVER_SCRIPT
#error "BM_SMTP_SERVER_SCRIPT names tests/support/smtp_server.py"
#endif
#ifndef BM_SYSTEM_PYTHON
#define BM_SYSTEM_PYTHON "/usr/bin/python3"
#endif

namespace bm::test {

namespace {

// Starting Python and aiosmtpd takes a fraction of a second; on a machine
// loaded many times over, far longer.
constexpr int kStartMs = 60'000;
constexpr int kStopMs = 30'000;

QString securityName(SmtpServerSetup::Security security) {
    switch (security) {
        case SmtpServerSetup::Security::Tls:
            return "tls";
        case SmtpServerSetup::Security::Plain:
            return "plain";
        case SmtpServerSetup::Security::StartTls:
            break;
    }
    return "starttls";
}

QStringList serverArguments(const SmtpServerSetup& setup, const std::string& folder) {
    QStringList arguments{BM_SMTP_SERVER_SCRIPT, "--security", securityName(setup.security),
                          "--maildir", QString::fromStdString(folder)};
    if (setup.security != SmtpServerSetup::Security::Plain)
        arguments << "--cert" << QString::fromStdString(setup.certificate.certPath) << "--key"
                  << QString::fromStdString(setup.certificate.keyPath);
    if (!setup.user.empty()) arguments << "--user" << QString::fromStdString(setup.user);
    for (const std::string& refused : setup.refusedRecipients)
        arguments << "--refuse" << QString::fromStdString(refused);
    return arguments;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::string text(const QJsonValue& value) {
    return value.toString().toStdString();
}

ReceivedMail readMail(const std::string& folder, const std::string& number) {
    const QJsonObject facts =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(readFile(folder + "/" + number + ".json")))
            .object();
    ReceivedMail mail;
    mail.mailFrom = text(facts["mailFrom"]);
    for (const QJsonValue& recipient : facts["recipients"].toArray())
        mail.recipients.push_back(text(recipient));
    const QJsonObject headers = facts["headers"].toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        mail.headers[it.key().toStdString()] = text(it.value());
    for (const QJsonValue& value : facts["parts"].toArray()) {
        const QJsonObject part = value.toObject();
        mail.parts.push_back({text(part["contentType"]), text(part["disposition"]),
                              text(part["filename"]), readFile(folder + "/" + text(part["file"]))});
    }
    mail.raw = readFile(folder + "/" + number + ".eml");
    return mail;
}

}  // namespace

SmtpTestServer::SmtpTestServer(const SmtpServerSetup& setup, const std::string& folder)
    : m_folder(folder), m_process(std::make_unique<QProcess>()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SMTP_TEST_PASSWORD", QString::fromStdString(setup.password));
    m_process->setProcessEnvironment(environment);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(BM_SYSTEM_PYTHON, serverArguments(setup, folder));
    QByteArray line;
    while (!line.endsWith('\n') && m_process->waitForReadyRead(kStartMs))
        line += m_process->readLine();
    if (!line.startsWith("ready ")) {
        m_process->kill();
        m_process->waitForFinished(kStopMs);
        throw std::runtime_error("the SMTP test server did not start");
    }
    m_port = line.mid(6).trimmed().toInt();
}

SmtpTestServer::~SmtpTestServer() {
    // The server ends when its input closes.
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(kStopMs)) {
        m_process->kill();
        m_process->waitForFinished(kStopMs);
    }
}

std::string SmtpTestServer::address() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

std::vector<ReceivedMail> SmtpTestServer::received() const {
    std::vector<ReceivedMail> mails;
    for (int number = 1; std::filesystem::exists(m_folder + "/" + std::to_string(number) + ".json");
         ++number)
        mails.push_back(readMail(m_folder, std::to_string(number)));
    return mails;
}

}  // namespace bm::test
