// One cycle per data folder, between the window and an unattended run of the
// real program: whichever starts second is refused, the window with a box,
// the unattended run with a line and status 1.
#include <QtTest>

#include "program_harness.h"
#include "support/held_news_site.h"
#include "support/program_run.h"

using namespace bm;
using namespace bm::test;

namespace {

constexpr int kPatienceMs = 60'000;

// An unattended run on the harness's data folder that writes an EPUB beside
// it and stays in its document phase until the site lets it go.
// The window's own road (the harness's) wants a converter; the EPUB road of
// the real program does not.
void writeEpubOptions(Harness& h) {
    h.home.writeProgram("paperback");
    StoredOptions stored;
    stored.paperbackPath = h.home.file("paperback");
    stored.outputFile = h.home.file("news.epub");
    stored.outputFolder = h.home.path() + "/";
    stored.outputName = "news.epub";
    h.home.write("options.dat", optionsDat(stored));
    h.home.write("brindlemark.ini", "[Harvest]\nHistory=false\n");
}

void writeUnattendedHome(Harness& h, const HeldNewsSite& site) {
    site.writeCatalogue(h.home.path(), "Harbour");
    writeEpubOptions(h);
}

}  // namespace

class CycleLockTest : public QObject {
    Q_OBJECT

private slots:
    void startInTheWindowWhileAnUnattendedRunCycles();
    void unattendedRunWhileTheWindowCycles();
};

void CycleLockTest::startInTheWindowWhileAnUnattendedRunCycles() {
    // The window is open first: once it runs, a second window ends at once,
    // but an unattended run goes on.
    Harness h;
    HeldNewsSite site(true);
    writeUnattendedHome(h, site);
    QVERIFY(h.startUp({}));
    ProgramProcess unattended(BM_PROGRAM_PATH, {"/auto"}, h.home.path());
    QVERIFY(site.firstAsked());

    h.click("startButton");
    QVERIFY(h.finishCycle());
    QCOMPARE(h.controller->lastCycleResult(), std::optional(CycleResult::Refused));
    const QString refusal =
        QStringLiteral("Another cycle is running in this data folder (process %1).")
            .arg(unattended.pid());
    QCOMPARE(h.dialogs.messages.size(), 1);
    QCOMPARE(h.dialogs.messages.front().text, refusal);
    QCOMPARE(QString::fromStdString(h.state().status()), refusal);
    QVERIFY(h.transfer.fetched.empty());
    // The running cycle's book source is left alone.
    QVERIFY(h.home.exists("temp.dat"));

    site.release();
    const ProgramRun done = unattended.wait(kPatienceMs);
    QCOMPARE(done.status, 0);
    QVERIFY(h.home.exists("news.epub"));
}

void CycleLockTest::unattendedRunWhileTheWindowCycles() {
    Harness h;
    h.writeOneSite();
    QVERIFY(h.startUp({}));
    h.holdFetches = true;
    h.click("startButton");
    QVERIFY(h.controller->cycleRunning());

    // The window's cycle took its settings at Start; the unattended run
    // reads these.
    writeEpubOptions(h);
    const ProgramRun refused = runProgram(BM_PROGRAM_PATH, {"/auto"}, h.home.path(), kPatienceMs);
    QVERIFY(refused.finished);
    QCOMPARE(refused.status, 1);
    const std::string line = "Another cycle is running in this data folder (process " +
                             std::to_string(QCoreApplication::applicationPid()) + ").";
    QVERIFY2(refused.out.find(line) != std::string::npos, (refused.out + refused.err).c_str());

    h.holdFetches = false;
    QVERIFY(h.finishCycle());
    QCOMPARE(h.controller->lastCycleResult(), std::optional(CycleResult::Built));
}

QTEST_MAIN(CycleLockTest)
#include "test_ui_cycle_lock.moc"
