#include "support/program_run.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace bm::test {

ProgramRun runProgram(const std::string& program, const QStringList& arguments,
                      const std::string& home, int timeoutMs) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "http_proxy",
                             "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("BRINDLEMARK_HOME"), QString::fromStdString(home));
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString(program), arguments);
    ProgramRun run;
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

}  // namespace bm::test
