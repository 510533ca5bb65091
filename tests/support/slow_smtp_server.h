#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/script_server.h"

namespace bm::test {

// How the slow server behaves.
struct SlowSmtpSetup {
    // Offered in EHLO as SIZE when above 0; a larger message is refused.
    std::int64_t sizeLimit = 0;
    // After this many bytes of the message (0: never) it stops reading for
    // stallSeconds.
    std::int64_t stallAfter = 0;
    double stallSeconds = 0;
    // How long it waits before answering QUIT.
    double quitDelaySeconds = 0;
};

// A plain SMTP server on 127.0.0.1 that reads a message at some 800 KB a
// second through a small window (tests/support/slow_smtp_server.py), and
// keeps a transcript of every byte it received. It takes no login and
// stores no mail: it is for how a mailing ends.
class SlowSmtpServer {
public:
    // The transcript is kept in folder.
    SlowSmtpServer(const SlowSmtpSetup& setup, const std::string& folder);

    // "127.0.0.1:PORT", as the SmtpServer setting takes it.
    std::string address() const;
    // Every byte the clients sent, in order.
    std::string transcript() const;
    // What happened, in order: "data", "stalled", "dot", "accepted",
    // "refused", "too large", "quit", "closed".
    std::vector<std::string> events() const;
    bool happened(const std::string& event) const;
    // The bytes received after the DATA command (0 before it).
    std::size_t messageBytes() const;
    // Whether the end-of-data marker came after the DATA command.
    bool endOfDataReceived() const;
    // The MAIL FROM command as it came, without its CR LF.
    std::string mailFrom() const;

private:
    std::string m_transcriptPath;
    ScriptServer m_process;
};

}  // namespace bm::test
