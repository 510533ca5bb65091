#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/script_server.h"
#include "support/test_ca.h"

namespace bm::test {

// What the server was asked to demand.
struct SmtpServerSetup {
    enum class Security { StartTls, Tls, Plain };
    Security security = Security::StartTls;
    CertificateFiles certificate;  // for StartTls and Tls
    // AUTH (LOGIN, PLAIN) is required when user is set.
    std::string user;
    std::string password;
    std::vector<std::string> refusedRecipients;
};

// One message the server took, as Python's email package read it.
struct ReceivedMail {
    struct Part {
        std::string contentType;
        std::string disposition;
        std::string fileName;
        std::string content;  // decoded
    };
    std::string mailFrom;
    std::vector<std::string> recipients;
    std::map<std::string, std::string> headers;  // decoded, by name as sent
    std::vector<Part> parts;
    std::string raw;  // the message as it arrived
};

// A real SMTP server on 127.0.0.1 and a free port: tests/support/smtp_server.py
// (aiosmtpd) in a child process, started by the constructor (which waits until
// it listens) and stopped by the destructor. The messages it takes land in
// folder. Throws std::runtime_error when it cannot start.
class SmtpTestServer {
public:
    SmtpTestServer(const SmtpServerSetup& setup, const std::string& folder);
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    int port() const { return m_port; }
    // "127.0.0.1:PORT", as the SmtpServer setting takes it.
    std::string address() const;
    // Every message taken so far, in order.
    std::vector<ReceivedMail> received() const;

private:
    std::string m_folder;
    std::unique_ptr<ScriptServer> m_process;
    int m_port = 0;
};

}  // namespace bm::test
