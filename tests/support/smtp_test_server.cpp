/*
 * Runs the SMTP server script as a child process, with options built from the setup, and reads
 * back each message it stored. The constructor passes the password through the environment instead
 * of the argument list, then keeps the port that the ScriptServer reports. received() scans
 * numbered facts files (1.json, 2.json, …) in the folder. For each one it builds a ReceivedMail
 * from the JSON, from the part files the JSON names, and from the matching .eml file.
 */
#include "support/smtp_test_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef BM_SMTP_SERVER_SCRIPT
#error "BM_SMTP_SERVER_SCRIPT names tests/support/smtp_server.py"
#endif

namespace bm::test {

namespace {

// StartTls breaks out to the final return, so every path yields a name, including a value outside
// the three enumerators.
std::string securityName(SmtpServerSetup::Security security) {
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

// For example, Plain with user "u" and refused "x@y" gives: script, --security plain, --maildir
// folder, --user u, --refuse x@y. There are no --cert or --key options, because only the TLS modes
// need them.
std::vector<std::string> serverArguments(const SmtpServerSetup& setup, const std::string& folder) {
    std::vector<std::string> arguments{BM_SMTP_SERVER_SCRIPT, "--security",
                                       securityName(setup.security), "--maildir", folder};
    if (setup.security != SmtpServerSetup::Security::Plain)
        arguments.insert(arguments.end(), {"--cert", setup.certificate.certPath, "--key",
                                           setup.certificate.keyPath});
    // The password is left out here and reaches the script as SMTP_TEST_PASSWORD in the
    // constructor's environment.
    if (!setup.user.empty()) arguments.insert(arguments.end(), {"--user", setup.user});
    for (const std::string& refused : setup.refusedRecipients)
        arguments.insert(arguments.end(), {"--refuse", refused});
    return arguments;
}

// Opened in binary mode, so the bytes come back unchanged for comparison with what was sent.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::string text(const QJsonValue& value) {
    return value.toString().toStdString();
}

// Reads number.json for the envelope, headers and part list, and takes each part's decoded content
// from the file named by that part's "file" key. A key missing from the JSON reads as an empty
// string or an empty list.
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
    : m_folder(folder) {
    m_process = std::make_unique<ScriptServer>(
        serverArguments(setup, folder),
        ScriptServer::Environment{{"SMTP_TEST_PASSWORD", setup.password}});
    // The port is copied once, so port() and address() need no further call to the child process.
    m_port = m_process->port();
}

SmtpTestServer::~SmtpTestServer() = default;

std::string SmtpTestServer::address() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

std::vector<ReceivedMail> SmtpTestServer::received() const {
    std::vector<ReceivedMail> mails;
    // Counting starts at 1 and stops at the first missing number, so a gap ends the list.
    for (int number = 1; std::filesystem::exists(m_folder + "/" + std::to_string(number) + ".json");
         ++number)
        mails.push_back(readMail(m_folder, std::to_string(number)));
    return mails;
}

}  // namespace bm::test
