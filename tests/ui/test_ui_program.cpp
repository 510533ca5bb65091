// The program itself, run as users and cron run it: the unattended run, the
// single instance, --help and --version.
#include <sys/stat.h>

#include <QProcess>
#include <QtTest>

#include "test_home.h"

using namespace bm::test;

namespace {

constexpr int kBound = 60000;  // no run here may take this long

// The program on a data folder, without a display of the caller's.
class Run {
public:
    enum Screen { Offscreen, NoDisplay };
    // The data folder is home's unless another is given.
    Run(const TestHome& home, const QStringList& arguments, Screen screen = Offscreen,
        const std::string& folder = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRINDLEMARK_HOME"),
                   QString::fromStdString(folder.empty() ? home.path() : folder));
        if (screen == Offscreen) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        }
        env.remove(QStringLiteral("DISPLAY"));
        // No network at all: an update or index fetch would fail at once.
        env.insert(QStringLiteral("BRINDLEMARK_UPDATE_URL"), QStringLiteral("http://127.0.0.1:9"));
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(BM_PROGRAM_PATH), arguments);
    }
    ~Run() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(kBound);
        }
    }
    bool finish() { return m_process.waitForFinished(kBound); }
    bool running() const { return m_process.state() == QProcess::Running; }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    QStringList outputLines() {
        return QString::fromUtf8(m_process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    QByteArray errors() { return m_process.readAllStandardError(); }

private:
    QProcess m_process;
};

// Settings that pass the first two checks of a cycle.
void writeSettings(const TestHome& home) {
    home.writeProgram("paperback");
    StoredOptions stored;
    stored.closeAfterCycle = 0;
    stored.showErrorDialogs = 1;
    stored.outputFile = home.file("ZARN.pkg");
    stored.paperbackPath = home.file("paperback");
    stored.outputFolder = home.path() + "/";
    stored.outputName = "ZARN.pkg";
    home.write("options.dat", optionsDat(stored));
}

// Waits, bounded, until the first instance holds its lock.
bool waitForLock(const std::string& folder) {
    for (int i = 0; i < 600; ++i) {
        if (QFileInfo::exists(QString::fromStdString(folder + "/brindlemark.lock"))) return true;
        QTest::qWait(50);
    }
    return false;
}

bool waitForLock(const TestHome& home) {
    return waitForLock(home.path());
}

QFile::Permissions modesOf(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).permissions();
}

}  // namespace

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    void unattendedRunWithEmptyQueueEndsWithStatusOne();
    void secondInstanceEndsAtOnce_data();
    void secondInstanceEndsAtOnce();
    void secondInstanceWithAutoInCapitalsRuns();
    void versionAndHelp();
    void withoutDisplayEndsWithAReason();
    void aNewDataFolderAndTheLockAreTheOwnersAlone();
};

void ProgramTest::unattendedRunWithEmptyQueueEndsWithStatusOne() {
    TestHome home;
    writeSettings(home);
    Run run(home, {QStringLiteral("/auto")});
    QVERIFY(run.finish());
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 1);
    const QStringList lines = run.outputLines();
    QVERIFY2(!lines.isEmpty(), run.errors().constData());
    QCOMPARE(lines.last(), QStringLiteral("No download sites chosen."));
    // "Show error dialogs" was cleared for the run, and nothing was stored.
    QVERIFY(home.exists("options.dat"));
    QVERIFY(!home.exists("temp.dat"));
}

void ProgramTest::secondInstanceEndsAtOnce_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no argument") << QStringList{};
    QTest::newRow("--verbose") << QStringList{QStringLiteral("--verbose")};
}

void ProgramTest::secondInstanceEndsAtOnce() {
    QFETCH(QStringList, arguments);
    TestHome home;
    writeSettings(home);
    Run first(home, {});
    QVERIFY(waitForLock(home));
    Run second(home, arguments);
    QVERIFY(second.finish());
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // No status line: nothing was read and no window made.
    QVERIFY(second.outputLines().isEmpty());
    QVERIFY(first.running());
}

void ProgramTest::secondInstanceWithAutoInCapitalsRuns() {
    TestHome home;
    writeSettings(home);
    Run first(home, {});
    QVERIFY(waitForLock(home));
    Run second(home, {QStringLiteral("/AUTO")});
    QVERIFY(second.finish());
    QCOMPARE(second.exitCode(), 1);
    QCOMPARE(second.outputLines().value(0), QStringLiteral("No download sites chosen."));
    QVERIFY(first.running());
    // The first still holds the folder: a plain third start ends at once.
    Run third(home, {});
    QVERIFY(third.finish());
    QVERIFY(third.outputLines().isEmpty());
}

void ProgramTest::versionAndHelp() {
    TestHome home;
    Run version(home, {QStringLiteral("--version")});
    QVERIFY(version.finish());
    QCOMPARE(version.exitCode(), 0);
    QCOMPARE(version.outputLines(), QStringList{QStringLiteral("Brindlemark 1.2 (ZARN)")});
    Run help(home, {QStringLiteral("--help")});
    QVERIFY(help.finish());
    QCOMPARE(help.exitCode(), 0);
    QVERIFY(help.outputLines().join('\n').contains(QStringLiteral("/auto")));
    QVERIFY(!home.exists("brindlemark.lock"));
}

void ProgramTest::withoutDisplayEndsWithAReason() {
    TestHome home;
    writeSettings(home);
    Run run(home, {QStringLiteral("/auto")}, Run::NoDisplay);
    QVERIFY(run.finish());
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 1);
    QVERIFY(run.errors().contains("set DISPLAY"));
}

void ProgramTest::aNewDataFolderAndTheLockAreTheOwnersAlone() {
    TestHome home;
    const std::string folder = home.file("new/brindlemark");
    const mode_t umaskBefore = ::umask(022);
    Run run(home, {}, Run::Offscreen, folder);
    const bool locked = waitForLock(folder);
    ::umask(umaskBefore);
    QVERIFY(locked);
    const auto owner = QFile::ReadOwner | QFile::WriteOwner;
    QCOMPARE(modesOf(folder) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             owner | QFile::ExeOwner);
    // The lock is made, then narrowed: the test may look in between.
    QTRY_COMPARE_WITH_TIMEOUT(
        modesOf(folder + "/brindlemark.lock") & ~(QFile::ReadUser | QFile::WriteUser), owner,
        10000);
}

QTEST_MAIN(ProgramTest)
#include "test_ui_program.moc"
