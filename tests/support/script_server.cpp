/*
 * Runs a Python test server as a child process and learns its port from the first line it prints.
 * The constructor blocks until that line arrives or the start limit runs out, and the destructor
 * ends the server by closing its standard input, killing it only if it outlives the stop limit.
 */
#include "support/script_server.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <stdexcept>

#ifndef BM_SYSTEM_PYTHON
// Used only when the build defines no interpreter path of its own.
#define BM_SYSTEM_PYTHON "/usr/bin/python3"
#endif

namespace bm::test {

namespace {

// Starting Python (and aiosmtpd) takes a fraction of a second; on a machine
// loaded many times over, far longer.
constexpr int kStartMs = 60'000;
constexpr int kStopMs = 30'000;

}  // namespace

ScriptServer::ScriptServer(const std::vector<std::string>& scriptAndArguments,
                           const Environment& extraEnvironment)
    : m_process(std::make_unique<QProcess>()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : extraEnvironment)
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    m_process->setProcessEnvironment(environment);
    QStringList arguments;
    for (const std::string& argument : scriptAndArguments)
        arguments << QString::fromStdString(argument);
    // Standard error passes straight to the test's own, so only standard output is read for the
    // ready line.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(BM_SYSTEM_PYTHON, arguments);
    QByteArray line;
    // Reads until a whole line has arrived, since one readyRead may deliver it in pieces; a
    // timeout or an exit ends the loop with whatever came.
    while (!line.endsWith('\n') && m_process->waitForReadyRead(kStartMs))
        line += m_process->readLine();
    if (!line.startsWith("ready ")) {
        m_process->kill();
        m_process->waitForFinished(kStopMs);
        throw std::runtime_error("the test server " + scriptAndArguments.front() +
                                 " did not start");
    }
    // The port follows the six bytes of "ready ", e.g. "ready 40123\n" gives 40123.
    m_port = line.mid(6).trimmed().toInt();
}

ScriptServer::~ScriptServer() {
    // The server ends when its input closes.
    m_process->closeWriteChannel();
    // The kill follows only when the server ignores its closed input for kStopMs.
    if (!m_process->waitForFinished(kStopMs)) {
        m_process->kill();
        m_process->waitForFinished(kStopMs);
    }
}

}  // namespace bm::test
