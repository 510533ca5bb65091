/*
 * Wraps a Python SMTP server that can stall, and reads back what it wrote to disk. The constructor
 * passes the size limit, the stall point and the delays as command-line flags and starts the
 * server through ScriptServer. The accessors reread the transcript and the ".events" file beside
 * it on every call, so they reflect whatever the server has written so far.
 */
#include "support/slow_smtp_server.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#ifndef BM_SLOW_SMTP_SERVER_SCRIPT
#error "BM_SLOW_SMTP_SERVER_SCRIPT names tests/support/slow_smtp_server.py"
#endif

namespace bm::test {

namespace {

// The DATA command with a CR LF on each side; whatever follows it is the message.
constexpr std::string_view kDataCommand = "\r\nDATA\r\n";

std::vector<std::string> slowServerArguments(const SlowSmtpSetup& setup,
                                             const std::string& transcript) {
    return {BM_SLOW_SMTP_SERVER_SCRIPT,
            "--transcript",
            transcript,
            "--size",
            std::to_string(setup.sizeLimit),
            "--stall-after",
            std::to_string(setup.stallAfter),
            "--stall",
            std::to_string(setup.stallSeconds),
            "--quit-delay",
            std::to_string(setup.quitDelaySeconds)};
}

// Read here, not through the test folders' helpers: those live in the
// library of fakes, which links this one.
std::string fileOrNothing(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    // A file not yet written gives an empty string.
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace

// The server writes to "<folder>/transcript" and the accessors read that same path.
SlowSmtpServer::SlowSmtpServer(const SlowSmtpSetup& setup, const std::string& folder)
    : m_transcriptPath(folder + "/transcript"),
      m_process(slowServerArguments(setup, folder + "/transcript")) {}

std::string SlowSmtpServer::address() const {
    // Loopback only, on the port the server printed when ready.
    return "127.0.0.1:" + std::to_string(m_process.port());
}

std::string SlowSmtpServer::transcript() const {
    return fileOrNothing(m_transcriptPath);
}

std::vector<std::string> SlowSmtpServer::events() const {
    std::istringstream lines(fileOrNothing(m_transcriptPath + ".events"));
    std::vector<std::string> events;
    // One event per line; a missing events file gives an empty list.
    for (std::string line; std::getline(lines, line);) events.push_back(line);
    return events;
}

bool SlowSmtpServer::happened(const std::string& event) const {
    const std::vector<std::string> all = events();
    return std::find(all.begin(), all.end(), event) != all.end();
}

std::size_t SlowSmtpServer::messageBytes() const {
    const std::string text = transcript();
    const std::size_t data = text.find(kDataCommand);
    // Counts every byte after the DATA line, the end marker and any later commands included; e.g.
    // DATA found at byte 32 of a 100-byte transcript gives 100 - 32 - 8 = 60.
    return data == std::string::npos ? 0 : text.size() - data - kDataCommand.size();
}

bool SlowSmtpServer::endOfDataReceived() const {
    const std::string text = transcript();
    const std::size_t data = text.find(kDataCommand);
    // The marker may follow the DATA command's own CR LF at once.
    return data != std::string::npos &&
           text.find("\r\n.\r\n", data + kDataCommand.size() - 2) != std::string::npos;
}

std::string SlowSmtpServer::mailFrom() const {
    const std::string text = transcript();
    const std::size_t start = text.find("MAIL FROM:");
    if (start == std::string::npos) return {};
    // Returns the MAIL FROM line without its CR LF; when no CR LF follows, find gives npos and
    // substr takes the rest of the text.
    return text.substr(start, text.find("\r\n", start) - start);
}

}  // namespace bm::test
