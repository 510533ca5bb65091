/*
 * Starts the program under test as a child QProcess with a scrubbed environment and collects how
 * it ended. ProgramProcess owns the child from construction to destruction; wait gathers the exit
 * status and both outputs, and runProgram constructs and waits in one call.
 */
#include "support/program_run.h"

#include <signal.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace bm::test {

ProgramProcess::ProgramProcess(const std::string& program, const QStringList& arguments,
                               const std::string& home, const std::string& display)
    : m_process(std::make_unique<QProcess>()) {
    // Starts from this process's environment, then drops the display, Wayland, Qt platform, proxy
    // and runtime-folder variables, so the child sees no display and no proxy unless display is
    // given.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "http_proxy", "HTTP_PROXY",
          "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "XDG_RUNTIME_DIR"})
        env.remove(QLatin1String(name));
    // BRINDLEMARK_HOME points the program at the test's data folder.
    env.insert(QStringLiteral("BRINDLEMARK_HOME"), QString::fromStdString(home));
    if (!display.empty()) env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
    m_process->setProcessEnvironment(env);
    m_process->start(QString::fromStdString(program), arguments);
    m_process->waitForStarted();
}

ProgramProcess::~ProgramProcess() {
    // Only a child that still runs is killed; waitForFinished then reaps it before the QProcess is
    // destroyed.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished();
    }
}

long long ProgramProcess::pid() const {
    return m_process->processId();
}

void ProgramProcess::signal(int number) {
    // processId is 0 when no process runs, so no signal is sent then; kill with pid 0 would reach
    // the whole process group.
    if (const long long id = pid(); id > 0) ::kill(static_cast<pid_t>(id), number);
}

ProgramRun ProgramProcess::wait(int timeoutMs) {
    ProgramRun run;
    // On timeout the child is killed and waited for, so the status and output below are read from
    // a finished process.
    run.finished = m_process->waitForFinished(timeoutMs);
    if (!run.finished) {
        m_process->kill();
        m_process->waitForFinished();
    }
    run.crashed = m_process->exitStatus() == QProcess::CrashExit;
    run.status = m_process->exitCode();
    // Output is read only after the end, so everything the child wrote comes back in one piece.
    run.out = m_process->readAllStandardOutput().toStdString();
    run.err = m_process->readAllStandardError().toStdString();
    return run;
}

ProgramRun runProgram(const std::string& program, const QStringList& arguments,
                      const std::string& home, int timeoutMs) {
    return ProgramProcess(program, arguments, home).wait(timeoutMs);
}

}  // namespace bm::test
