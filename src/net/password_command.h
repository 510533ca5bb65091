#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QTimer>
#include <chrono>
#include <memory>
#include <string>

#include "net/password_result.h"

namespace bm {

// Runs the SmtpPasswordCommand setting ("pass show mail/news") and takes the
// first line of its output as the password: without a shell, the arguments
// split as QProcess::splitCommand does, input from /dev/null, its errors
// dropped (they are no log of this program), stopped (killed) at the
// deadline. The event loop runs on meanwhile. Failures name the program,
// never its arguments or output.
class PasswordCommand {
public:
    static constexpr std::chrono::milliseconds kDeadline{10'000};

    explicit PasswordCommand(std::string command, std::chrono::milliseconds deadline = kDeadline);
    // Kills the command when it still runs; done is then never called.
    ~PasswordCommand();
    PasswordCommand(const PasswordCommand&) = delete;
    PasswordCommand& operator=(const PasswordCommand&) = delete;

    // Starts the command once; done is called once, from the event loop,
    // never from inside start().
    void start(PasswordDone done);

private:
    void readOutput();
    void ended(int exitCode, QProcess::ExitStatus status);
    void failedToStart();
    void overtime();
    PasswordResult outcome(int exitCode, QProcess::ExitStatus status);
    Failure failure(const std::string& what) const;
    void deliverLater(PasswordResult result);

    // The context of every connection and queued call; it goes last.
    QObject m_context;
    std::string m_command;
    std::string m_program;
    std::chrono::milliseconds m_deadline;
    std::unique_ptr<QProcess> m_process;
    QTimer m_deadlineTimer;
    QByteArray m_firstLine;
    bool m_lineComplete = false;
    bool m_killed = false;
    bool m_delivered = false;
    PasswordDone m_done;
};

}  // namespace bm
