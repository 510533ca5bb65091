/*
 * Runs the password command as a child process without a shell and turns the first line of its
 * output into a PasswordResult. start splits the command, connects the process signals through
 * m_context and arms the deadline timer. readOutput collects bytes up to the first newline. A
 * normal end, a failure to start, or a kill at the deadline each lead to deliverLater, which keeps
 * only the first outcome and calls done on a later turn of the event loop. Buffers that held
 * output are overwritten before release.
 */
#include "net/password_command.h"

#include <string.h>
#include <cstdio>

namespace bm {

namespace {

// Far more than any password; a longer first line is cut here.
constexpr qsizetype kLongestLine = 4096;

// explicit_bzero is used so that the zeroing is kept even though the buffer is not read
// afterwards.
void wipe(QByteArray& bytes) {
    explicit_bzero(bytes.data(), static_cast<std::size_t>(bytes.size()));
    bytes.clear();
}

// Whole seconds print without a fraction: 10000 ms gives "10 s", 2500 ms gives "2.5 s".
std::string secondsText(std::chrono::milliseconds time) {
    char text[32];
    if (time.count() % 1000 == 0)
        std::snprintf(text, sizeof text, "%lld s", static_cast<long long>(time.count() / 1000));
    else
        std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(time.count()) / 1000);
    return text;
}

}  // namespace

PasswordCommand::PasswordCommand(std::string command, std::chrono::milliseconds deadline)
    : m_command(std::move(command)), m_deadline(deadline) {
    m_deadlineTimer.setSingleShot(true);
    // m_context is the receiver, so the timeout cannot reach a destroyed object.
    QObject::connect(&m_deadlineTimer, &QTimer::timeout, &m_context, [this] { overtime(); });
}

PasswordCommand::~PasswordCommand() {
    // Signals are disconnected before kill and waitForFinished, so the finished signal they
    // produce cannot run ended() while the object is being torn down.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->disconnect();
        m_process->kill();
        m_process->waitForFinished();
    }
    wipe(m_firstLine);
}

void PasswordCommand::start(PasswordDone done) {
    // done is stored first so that every path, including the empty-command one, delivers through
    // deliverLater.
    m_done = std::move(done);
    const QStringList words = QProcess::splitCommand(QString::fromStdString(m_command));
    // An empty or blank setting never starts a process, but the failure still arrives from the
    // event loop.
    if (words.isEmpty()) {
        deliverLater({{}, Failure(failure::kInvalidArgument, "SmtpPasswordCommand is empty")});
        return;
    }
    m_program = words.first().toStdString();
    m_process = std::make_unique<QProcess>();
    // With no input, a command that prompts for a password reads end-of-file instead of waiting
    // until the deadline.
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    QProcess* process = m_process.get();
    QObject::connect(process, &QProcess::readyReadStandardOutput, &m_context,
                     [this] { readOutput(); });
    QObject::connect(process, &QProcess::finished, &m_context,
                     [this](int code, QProcess::ExitStatus status) { ended(code, status); });
    QObject::connect(process, &QProcess::errorOccurred, &m_context,
                     [this](QProcess::ProcessError e) {
                         // Only FailedToStart is handled here; crashes and kills arrive through
                         // finished.
                         if (e == QProcess::FailedToStart) failedToStart();
                     });
    // The timer is armed before start, so a slow start also counts against the deadline.
    m_deadlineTimer.start(m_deadline);
    process->start(words.first(), words.mid(1), QIODevice::ReadOnly);
}

void PasswordCommand::readOutput() {
    QByteArray chunk = m_process->readAllStandardOutput();
    // Once the line is complete, later chunks are only drained and wiped.
    if (!m_lineComplete) {
        const qsizetype end = chunk.indexOf('\n');
        m_firstLine.append(chunk.constData(), end < 0 ? chunk.size() : end);
        // The line is complete at the first newline or at 4096 bytes, e.g. 5000 bytes without a
        // newline are appended, marked complete and truncated to 4096.
        m_lineComplete = end >= 0 || m_firstLine.size() >= kLongestLine;
        if (m_firstLine.size() > kLongestLine) m_firstLine.truncate(kLongestLine);
    }
    // The rest is read and dropped, so a talkative command never blocks on
    // a full pipe.
    wipe(chunk);
}

void PasswordCommand::ended(int exitCode, QProcess::ExitStatus status) {
    // Output still in the pipe when finished arrives is read here before the result is judged.
    readOutput();
    deliverLater(outcome(exitCode, status));
}

PasswordResult PasswordCommand::outcome(int exitCode, QProcess::ExitStatus status) {
    // m_killed is checked first because a killed process also ends with CrashExit; this way a
    // timeout is reported as a timeout, not as a crash.
    if (m_killed)
        return {{},
                failure("did not finish within " + secondsText(m_deadline) + " and was stopped")};
    if (status == QProcess::CrashExit) return {{}, failure("stopped abnormally")};
    if (exitCode != 0) return {{}, failure("failed (exit code " + std::to_string(exitCode) + ")")};
    // A CRLF line ending leaves a '\r' after the newline is cut, so it is removed here.
    if (m_firstLine.endsWith('\r')) m_firstLine.chop(1);
    if (m_firstLine.isEmpty()) return {{}, failure("printed no password")};
    // The QByteArray copy is wiped; the result carries only the std::string.
    PasswordResult result{m_firstLine.toStdString(), std::nullopt};
    wipe(m_firstLine);
    return result;
}

void PasswordCommand::failedToStart() {
    deliverLater(
        {{}, failure("could not be started (" + m_process->errorString().toStdString() + ")")});
}

void PasswordCommand::overtime() {
    // If the process already ended, its finished handler reports the outcome and nothing is
    // killed.
    if (!m_process || m_process->state() == QProcess::NotRunning) return;
    m_killed = true;
    // The end is told once the process is gone, from its finished signal.
    m_process->kill();
}

// Only the first word of the command is named, so arguments never appear in a failure.
Failure PasswordCommand::failure(const std::string& what) const {
    return Failure(failure::kRefused, "The password command " + m_program + " " + what);
}

void PasswordCommand::deliverLater(PasswordResult result) {
    // The first outcome wins; a later finished or error signal is ignored.
    if (m_delivered) return;
    m_delivered = true;
    m_deadlineTimer.stop();
    // Queued on m_context, the call never runs from inside start() and is dropped if the object is
    // destroyed first. done is moved out before the call so it runs at most once.
    QTimer::singleShot(0, &m_context, [this, result = std::move(result)]() mutable {
        PasswordDone done = std::move(m_done);
        m_done = {};
        if (done) done(std::move(result));
    });
}

}  // namespace bm
