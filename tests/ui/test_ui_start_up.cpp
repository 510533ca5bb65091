// The start-up sequence and the buttons that reach past the window, with the
// program's parts faked at their seams.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/single_instance.h"
#include "program_harness.h"
#include "ui/catalogue_dialog.h"

using namespace bm;
using namespace bm::test;

namespace {

// Lines are broken by bare carriage returns and never by a newline, which the first-run test
// checks; the unattended first run logs the same words with newlines instead.
const QString kGreeting = QStringLiteral(
    "It seems you are running this program for the first time.\r\r"
    "Please set your options in Paperback before making any books.\r"
    "Also, set your options and news preferences.");

// Which controls take input, and whether Stop shows.
struct ControlStates {
    // Keyed by object name and holding isEnabled for each control that controlStates lists, so the
    // idle, during and after snapshots can be compared name by name.
    std::map<QString, bool> enabled;
    bool stopVisible = false;
};

ControlStates controlStates(Harness& h) {
    ControlStates states;
    for (const char* name :
         {"startButton", "pickMyNewsButton", "saveOptionsButton", "browseOutputButton",
          "browseConverterButton", "stopButton", "checkForUpdateButton", "aboutButton",
          "bookTitleEdit", "proxyEdit", "outputFileEdit", "converterEdit", "closeAfterCycleBox",
          "showErrorDialogsBox", "proxyBox", "sectionsList", "articlesTable"}) {
        states.enabled[QLatin1String(name)] = h.control(name)->isEnabled();
    }
    // Stop is judged by visibility apart from its enabled state, since between cycles it is
    // hidden, not disabled.
    states.stopVisible = h.control("stopButton")->isVisible();
    return states;
}

}  // namespace

class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void firstRunGreetsAndKeepsDefaults();
    void storedOptionsAreRestoredWithoutGreeting();
    void storedTickedProxyIsInEffect();
    void unreadableOptionLinesAreReportedAndStartUpGoesOn();
    void queueIsShownAsTheRunsSites();
    void catalogueLinesThatCannotBeReadAreToldOnceAndOkKeepsThem();
    void windowIsShownInItsNormalState();
    void controlStatesBetweenCyclesAndDuringOne();
    void unattendedRunMakesNoWindowAndEndsWithTheCycle();
    void unattendedRunThatBuildsEndsWithStatusZero();
    void unattendedFirstRunGreetsInTheLogAndNeverWaits();
    void unattendedRunInTheWindowShowsTheRunsChoicesAndStopsLikeACycle();
    void browseButtonsAndSaveOptionsReachTheSettings();
    void closeAfterCycleEndsTheProgram();
    void pickMyNewsShowsTheCatalogueModally();
    void closingWhileIdleEndsTheEventLoop();
    void closingDuringACycleTakesTheStopPathAndEnds();
    void secondProgramOnTheSameFolderEndsAtOnce();
};

// No options.dat is written, so this is a first run: exactly one Information message with the
// greeting, options at their defaults, and the program still running afterwards.
void StartUpTest::firstRunGreetsAndKeepsDefaults() {
    Harness h;
    QVERIFY(h.startUp({}));
    QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
    QCOMPARE(h.dialogs.messages[0].text, kGreeting);
    QVERIFY(!h.dialogs.messages[0].text.contains(QLatin1Char('\n')));
    QCOMPARE(h.dialogs.messages[0].icon, MessageIcon::Information);
    QCOMPARE(h.state().options(), Options{});
    QCOMPARE(h.state().status(), std::string("Not connected."));
    QVERIFY(!h.controller->ended());
}

void StartUpTest::storedOptionsAreRestoredWithoutGreeting() {
    Harness h;
    // Fields not set here stay as a default StoredOptions has them; includeReader is never set yet
    // comes back true, and signature comes out as ZARN, matching outputName without its .pkg.
    StoredOptions stored;
    stored.bookTitle = "Morning DD.MM";
    stored.newton20Only = 0;
    stored.closeAfterCycle = 0;
    stored.showErrorDialogs = 1;
    stored.outputFile = "/home/u/ZARN.pkg";
    stored.paperbackPath = "/opt/paperback";
    stored.outputFolder = "/home/u/";
    stored.outputName = "ZARN.pkg";
    h.home.write("options.dat", optionsDat(stored));
    QVERIFY(h.startUp({}));
    QVERIFY(h.dialogs.messages.empty());
    const Options o = h.state().options();
    QCOMPARE(o.bookTitle, std::string("Morning DD.MM"));
    QVERIFY(!o.newton20Only);
    QVERIFY(o.includeReader);
    QVERIFY(!o.closeAfterCycle);
    QVERIFY(o.showErrorDialogs);
    QCOMPARE(o.outputFile, std::string("/home/u/ZARN.pkg"));
    QCOMPARE(o.paperbackPath, std::string("/opt/paperback"));
    QCOMPARE(o.outputFolder, std::string("/home/u/"));
    QCOMPARE(o.outputName, std::string("ZARN.pkg"));
    QCOMPARE(o.signature, std::string("ZARN"));
    // Without the proxy ticked, the transfer is left on its default.
    QVERIFY(!h.control("proxyEdit")->isEnabled());
    QCOMPARE(h.transfer.accessMode(), 0);
}

void StartUpTest::storedTickedProxyIsInEffect() {
    Harness h;
    StoredOptions stored;
    stored.useProxy = 1;
    stored.proxyServer = "127.0.0.1:3128";
    h.home.write("options.dat", optionsDat(stored));
    QVERIFY(h.startUp({}));
    QVERIFY(h.control("proxyEdit")->isEnabled());
    // Ticked with a server, the proxy name reaches the transfer, and its access mode is 2 where
    // the unticked test expects 0.
    QCOMPARE(h.transfer.proxyName(), std::string("127.0.0.1:3128"));
    QCOMPARE(h.transfer.accessMode(), 2);
}

void StartUpTest::unreadableOptionLinesAreReportedAndStartUpGoesOn() {
    Harness h;
    // A check line that is no number: reported, the box keeps its state, and
    // the rest is restored.
    h.home.write(
        "options.dat",
        "Title\r\n 1 \r\n 1 \r\n 0 \r\n 0 \r\n yes \r\n\r\n/o.pkg\r\n/p\r\n/\r\no.pkg\r\n");
    // The sixth line holds yes where a number belongs; later lines, such as /p for the converter,
    // must still be restored.
    QVERIFY(h.startUp({}));
    // The fault goes to the status line, starting with An error occurred:, not to a message box,
    // and the window still shows.
    QVERIFY(h.dialogs.messages.empty());
    QVERIFY(h.state().status().rfind("An error occurred: ", 0) == 0);
    QCOMPARE(h.text("bookTitleEdit"), std::string("Title"));
    QCOMPARE(h.text("converterEdit"), std::string("/p"));
    QVERIFY(!h.ticked("proxyBox"));
    QVERIFY(h.window().isVisible());
}

void StartUpTest::catalogueLinesThatCannotBeReadAreToldOnceAndOkKeepsThem() {
    Harness h;
    h.writeOneSite();
    const std::string news = "Harbour\r\n" + kIndex + "\r\nhttp://news.example/a\r\nValley\r\n";
    h.home.write("news.txt", news);
    h.home.write("user.txt", "Ghost\r\nHarbour\r\n");
    QVERIFY(h.startUp({}));
    const std::string newsReport =
        "news.txt, line 4 cannot be read (a site name without its index URL and news mask); it "
        "is kept as it stands.";
    const std::string userReport =
        "user.txt, line 1 cannot be read (no site of the catalogue is named \"Ghost\"); it is "
        "kept as it stands.";
    // The user.txt report is what ends on the status line, and the queue keeps only Harbour.
    QCOMPARE(h.state().status(), userReport);
    QCOMPARE(h.controller->state().catalogue().queue.size(), std::size_t(1));
    // Cancel throws the draft away, and tells nothing again; OK writes back.
    h.controller->beginCatalogueEdit();
    h.controller->cancelCatalogueEdit();
    h.controller->beginCatalogueEdit();
    QVERIFY(h.controller->acceptCatalogueEdit());
    const QString log = QString::fromStdString(h.log.str());
    QCOMPARE(log.count(QString::fromStdString(newsReport + "\n")), 1);
    QCOMPARE(log.count(QString::fromStdString(userReport + "\n")), 1);
    QFile user(QString::fromStdString(h.home.file("user.txt")));
    QVERIFY(user.open(QIODevice::ReadOnly));
    QCOMPARE(user.readAll(), QByteArray("Ghost\r\nHarbour\r\n"));
    QFile catalogue(QString::fromStdString(h.home.file("news.txt")));
    QVERIFY(catalogue.open(QIODevice::ReadOnly));
    QCOMPARE(catalogue.readAll().toStdString(), news);
}

void StartUpTest::queueIsShownAsTheRunsSites() {
    Harness h;
    // news.txt lists North, East, West, and user.txt picks West then North; the sections list and
    // the queue follow user.txt's order, while rows keeps all three sites.
    h.home.write("news.txt",
                 "North\r\nhttp://n/\r\nhttp://n/a\r\nEast\r\nhttp://e/\r\nhttp://e/a\r\n"
                 "West\r\nhttp://w/\r\nhttp://w/a\r\n");
    h.home.write("user.txt", "West\r\nNorth\r\n");
    QVERIFY(h.startUp({}));
    const QAbstractItemModel* sections = h.control<QTreeView>("sectionsList")->model();
    QCOMPARE(sections->rowCount(), 2);
    QCOMPARE(sections->index(0, 0).data().toString(), QStringLiteral("West"));
    QCOMPARE(sections->index(1, 0).data().toString(), QStringLiteral("North"));
    QCOMPARE(h.state().catalogue().queue, (std::vector<QueueEntry>{{"West", 2}, {"North", 0}}));
    QCOMPARE(h.state().catalogue().rows.size(), std::size_t(3));
    // No draft exists until a catalogue edit begins.
    QVERIFY(h.state().catalogueDraft() == nullptr);
}

void StartUpTest::windowIsShownInItsNormalState() {
    Harness h;
    h.home.write("options.dat", optionsDat({}));
    QVERIFY(h.startUp({}));
    QVERIFY(h.window().isVisible());
    QVERIFY(!h.window().isMinimized());
    // Outside an unattended run, the title carries the program's name; the unattended window shows
    // ZARN 1.2 instead.
    QCOMPARE(h.window().windowTitle(), QStringLiteral("Brindlemark 1.2"));
}

void StartUpTest::controlStatesBetweenCyclesAndDuringOne() {
    Harness h;
    h.writeOneSite();
    QVERIFY(h.startUp({}));
    const ControlStates idle = controlStates(h);
    for (const auto& [name, enabled] : idle.enabled) {
        if (name == "stopButton") continue;         // hidden until a cycle runs
        const bool expected = name != "proxyEdit";  // Proxy: unticked
        QVERIFY2(enabled == expected, qPrintable(name));
    }
    QVERIFY(!idle.stopVisible);

    std::optional<ControlStates> during;
    // The fake transfer calls onStart as each fetch begins. Taking the snapshot when the index
    // starts captures the controls mid-cycle, and during stays empty if that URL is never fetched,
    // which has_value then catches.
    h.transfer.onStart = [&](const std::string& url) {
        if (url == kIndex) during = controlStates(h);
    };
    h.click("startButton");
    QVERIFY(h.finishCycle());
    QVERIFY(during.has_value());
    // During the cycle, Start, the catalogue button, the settings fields, the proxy box and both
    // browse buttons are off; Save Options, Stop, About, the two check boxes and both views stay
    // on.
    for (const char* name : {"startButton", "pickMyNewsButton", "checkForUpdateButton",
                             "bookTitleEdit", "outputFileEdit", "converterEdit", "proxyEdit",
                             "proxyBox", "browseOutputButton", "browseConverterButton"}) {
        QVERIFY2(!during->enabled[QLatin1String(name)], name);
    }
    for (const char* name : {"saveOptionsButton", "stopButton", "aboutButton", "closeAfterCycleBox",
                             "showErrorDialogsBox", "sectionsList", "articlesTable"}) {
        QVERIFY2(during->enabled[QLatin1String(name)], name);
    }
    QVERIFY(during->stopVisible);

    // One build job, and fetches in order (index, then article), show the cycle ran to its end
    // before the states are read again.
    QCOMPARE(h.controller->lastCycleResult(), std::optional(CycleResult::Built));
    QCOMPARE(h.builder.jobs.size(), std::size_t(1));
    QCOMPARE(h.transfer.fetched, (std::vector<std::string>{kIndex, kArticle}));
    const ControlStates after = controlStates(h);
    // As before the cycle: the proxy box follows "Proxy:".
    for (const auto& [name, enabled] : after.enabled)
        QVERIFY2(enabled == idle.enabled.at(name), qPrintable(name));
    QVERIFY(!after.stopVisible);
    QCOMPARE(h.control<QTreeView>("sectionsList")->model()->rowCount(), 1);
    // The run's articles stay in the table with their states.
    const QAbstractItemModel* articles = h.control<QTableView>("articlesTable")->model();
    QCOMPARE(articles->rowCount(), 1);
    QVERIFY(!h.controller->ended());
}

void StartUpTest::unattendedRunMakesNoWindowAndEndsWithTheCycle() {
    Harness h;
    // Only options.dat and the converter program are written, with no sites; the stored
    // closeAfterCycle of 0 does not keep the program open, since the run ends with its cycle.
    StoredOptions stored;
    stored.closeAfterCycle = 0;
    stored.showErrorDialogs = 1;
    stored.outputFile = h.home.file("ZARN.pkg");
    stored.outputFolder = h.home.path() + "/";
    stored.paperbackPath = h.home.file("paperback");
    h.home.writeProgram("paperback");
    h.home.write("options.dat", optionsDat(stored));
    QVERIFY(h.startUp({.unattended = true}));
    // The empty queue fails the last check; no message, since the run
    // clears "Show error dialogs".
    QVERIFY(h.dialogs.messages.empty());
    QCOMPARE(h.state().status(), std::string("No download sites chosen."));
    QCOMPARE(h.controller->lastCycleResult(), std::optional(CycleResult::CheckFailed));
    QVERIFY(h.controller->ended());
    QCOMPARE(h.controller->exitStatus(), 1);
    QVERIFY(!h.hasWindow());
    // Nothing of the run's settings was stored.
    QFile file(QString::fromStdString(h.home.file("options.dat")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().toStdString(), optionsDat(stored));
}

void StartUpTest::unattendedRunThatBuildsEndsWithStatusZero() {
    Harness h;
    h.writeOneSite();
    QVERIFY(h.startUp({.unattended = true}));
    // runUntil turns the event loop until the controller ends; a Built cycle gives status 0.
    QVERIFY(h.runUntil([&] { return h.controller->ended(); }));
    QVERIFY(!h.hasWindow());
    QCOMPARE(h.controller->lastCycleResult(), std::optional(CycleResult::Built));
    QVERIFY(h.controller->ended());
    QCOMPARE(h.controller->exitStatus(), 0);
}

void StartUpTest::unattendedFirstRunGreetsInTheLogAndNeverWaits() {
    Harness h;
    QVERIFY(h.startUp({.unattended = true}));
    // Nobody is there to close a box: none is shown.
    QVERIFY(h.dialogs.messages.isEmpty());
    // The greeting goes to the log with newlines where the windowed one has carriage returns, then
    // the configuration check fails, so the run ends with status 1.
    QCOMPARE(h.log.str(),
             std::string("It seems you are running this program for the first time.\n\n"
                         "Please set your options in Paperback before making any books.\n"
                         "Also, set your options and news preferences.\n"
                         "Configuration incomplete: Output File or Paperback location\n"));
    QCOMPARE(h.state().status(),
             std::string("Configuration incomplete: Output File or Paperback location"));
    QVERIFY(h.controller->ended());
    QCOMPARE(h.controller->exitStatus(), 1);
}

void StartUpTest::unattendedRunInTheWindowShowsTheRunsChoicesAndStopsLikeACycle() {
    // Two ways to end the same run: closing the window or clicking Stop. Each runs with its own
    // Harness and must end alike, Stopped with status 1.
    const struct {
        const char* name;
        std::function<void(Harness&)> end;
    } ways[] = {
        {"closed", [](Harness& h) { h.window().close(); }},
        {"stopped", [](Harness& h) { h.click("stopButton"); }},
    };
    for (const auto& way : ways) {
        Harness h;
        h.writeOneSite();
        StoredOptions stored;
        stored.closeAfterCycle = 0;
        stored.showErrorDialogs = 1;
        stored.outputFile = h.home.file("ZARN.pkg");
        stored.paperbackPath = h.home.file("paperback");
        stored.outputFolder = h.home.path() + "/";
        stored.outputName = "ZARN.pkg";
        h.home.write("options.dat", optionsDat(stored));
        // The article fetch is held back, so the cycle waits with temp.dat present; that file
        // appearing is the sign that the run is mid-cycle.
        h.transfer.stall(kArticle);
        QVERIFY2(h.startUnattendedInWindow(), way.name);
        QVERIFY2(h.runUntil([&] { return h.home.exists("temp.dat"); }), way.name);
        QVERIFY2(h.window().isMinimized(), way.name);
        // The title takes ZARN, matching the stored outputName without .pkg, in place of the
        // program's name.
        QCOMPARE(h.window().windowTitle(), QStringLiteral("ZARN 1.2"));
        // Restored to be watched, it is still the unattended run's window.
        h.window().showNormal();
        QVERIFY2(!h.window().isMinimized(), way.name);
        QCOMPARE(h.window().windowTitle(), QStringLiteral("ZARN 1.2"));
        // This run's choices, whatever is stored; not to be changed in it.
        QVERIFY2(h.ticked("closeAfterCycleBox"), way.name);
        QVERIFY2(!h.ticked("showErrorDialogsBox"), way.name);
        QVERIFY2(!h.control("closeAfterCycleBox")->isEnabled(), way.name);
        QVERIFY2(!h.control("showErrorDialogsBox")->isEnabled(), way.name);
        QVERIFY2(!h.control("stopButton")->isHidden(), way.name);
        QVERIFY2(h.state().cycleRunning(), way.name);

        // Either way must leave temp.dat removed, no build job, no message, and options.dat
        // exactly as written before start.
        way.end(h);
        QVERIFY2(h.runUntil([&] { return h.controller->ended(); }), way.name);
        QCOMPARE(h.controller->exitStatus(), 1);
        QCOMPARE(h.controller->lastCycleResult(), std::optional(CycleResult::Stopped));
        QVERIFY2(!h.home.exists("temp.dat"), way.name);
        QVERIFY2(h.builder.jobs.empty(), way.name);
        QVERIFY2(h.dialogs.messages.isEmpty(), way.name);
        QFile file(QString::fromStdString(h.home.file("options.dat")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().toStdString(), optionsDat(stored));
    }
}

void StartUpTest::browseButtonsAndSaveOptionsReachTheSettings() {
    Harness h;
    h.home.write("options.dat", optionsDat({}));
    QVERIFY(h.startUp({}));
    const std::string package = h.home.file("NEWS.pkg");
    // Answers are taken in order, one per file dialog: the first for the output file, the second
    // for the converter. The third browse click finds none left, which the test counts as a
    // cancel.
    h.dialogs.answers = {QString::fromStdString(package),
                         QStringLiteral("/opt/paperback/paperback.exe")};
    h.click("browseOutputButton");
    h.click("browseConverterButton");
    QCOMPARE(h.text("outputFileEdit"), package);
    // The chosen output file is split into its folder, with a trailing slash, and its name.
    QCOMPARE(h.state().options().outputFolder, h.home.path() + "/");
    QCOMPARE(h.state().options().outputName, std::string("NEWS.pkg"));
    QCOMPARE(h.text("converterEdit"), std::string("/opt/paperback/paperback.exe"));
    // Cancelling changes nothing.
    h.click("browseOutputButton");
    QCOMPARE(h.text("outputFileEdit"), package);

    h.setText("bookTitleEdit", "Evening DD.MM");
    h.click("saveOptionsButton");
    // A second Harness in its own folder gets a copy of the saved options.dat, so its start-up
    // shows what Save Options wrote.
    Harness again;
    QFile::copy(QString::fromStdString(h.home.file("options.dat")),
                QString::fromStdString(again.home.file("options.dat")));
    // The first program still holds its own folder; the second has another.
    QVERIFY(again.startUp({}));
    QCOMPARE(again.text("bookTitleEdit"), std::string("Evening DD.MM"));
    QCOMPARE(again.text("outputFileEdit"), package);
    QCOMPARE(again.state().options().outputName, std::string("NEWS.pkg"));
    QCOMPARE(again.text("converterEdit"), std::string("/opt/paperback/paperback.exe"));
}

void StartUpTest::closeAfterCycleEndsTheProgram() {
    Harness h;
    h.writeOneSite();
    QVERIFY(h.startUp({}));
    h.setTicked("closeAfterCycleBox", true);
    h.controller->startCycle();
    QVERIFY(h.runUntil([&] { return h.controller->ended(); }));
    QCOMPARE(h.controller->exitStatus(), 0);

    Harness failing;
    failing.home.write("options.dat", optionsDat({}));
    QVERIFY(failing.startUp({}));
    failing.setTicked("closeAfterCycleBox", true);
    failing.controller->startCycle();
    // With options but no sites, the check fails within startCycle itself, so ended is already
    // true without running the loop, and a failed check gives status 1.
    QCOMPARE(failing.controller->lastCycleResult(), std::optional(CycleResult::CheckFailed));
    QVERIFY(failing.controller->ended());
    QCOMPARE(failing.controller->exitStatus(), 1);

    Harness unbuilt;
    unbuilt.writeOneSite();
    // The fake build phase is set to leave the book unbuilt; an unattended run then ends with
    // Unbuilt and status 1, not 0.
    unbuilt.builder.outcome = BuildOutcome::Unbuilt;
    QVERIFY(unbuilt.startUp({.unattended = true}));
    QVERIFY(unbuilt.runUntil([&] { return unbuilt.controller->ended(); }));
    QCOMPARE(unbuilt.controller->lastCycleResult(), std::optional(CycleResult::Unbuilt));
    QCOMPARE(unbuilt.controller->exitStatus(), 1);
}

void StartUpTest::pickMyNewsShowsTheCatalogueModally() {
    Harness h;
    h.writeOneSite();
    QVERIFY(h.startUp({}));
    bool shownModally = false;
    QString title;
    bool draftWhileShown = false;
    // The zero timer is queued before the click and runs when events are next processed. It finds
    // the dialog through activeModalWidget, records what it sees and rejects it so the click can
    // return; if no modal CatalogueDialog is up then, the flags stay false and the checks below
    // fail.
    QTimer::singleShot(0, &h.window(), [&] {
        auto* dialog = qobject_cast<CatalogueDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        shownModally = dialog->isVisible() && dialog->isModal();
        title = dialog->windowTitle();
        draftWhileShown = h.state().catalogueDraft() != nullptr;
        dialog->reject();
    });
    h.click("pickMyNewsButton");
    QVERIFY(shownModally);
    QVERIFY(draftWhileShown);
    QCOMPARE(title, QStringLiteral("My News Settings"));
    // Rejecting the dialog discards the draft that existed while it was shown.
    QVERIFY(h.state().catalogueDraft() == nullptr);
}

void StartUpTest::closingWhileIdleEndsTheEventLoop() {
    Harness h;
    h.home.write("options.dat", optionsDat({}));
    QVERIFY(h.startUp({}));
    // The close is queued so it happens inside exec below, which must return 0; the guard's exit
    // with 99 after 30 seconds fails the comparison rather than hanging the test.
    QTimer::singleShot(0, &h.window(), [&] { h.window().close(); });
    // Bounded: a loop that the close fails to end is ended by the guard.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(30000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(h.controller->ended());
}

void StartUpTest::closingDuringACycleTakesTheStopPathAndEnds() {
    Harness h;
    h.writeOneSite();
    QVERIFY(h.startUp({}));
    h.transfer.stall(kArticle);
    h.controller->startCycle();
    QVERIFY(h.runUntil([&] { return h.home.exists("temp.dat"); }));
    // Closing mid-fetch ends the program at once, with no runUntil: the cycle is Stopped, temp.dat
    // is gone, nothing is built, no fetch is left waiting, and the stop status is shown.
    h.window().close();
    QVERIFY(h.controller->ended());
    QCOMPARE(h.controller->lastCycleResult(), std::optional(CycleResult::Stopped));
    QVERIFY(!h.home.exists("temp.dat"));
    QVERIFY(h.builder.jobs.empty());
    QCOMPARE(h.transfer.waiting(), std::size_t(0));
    QCOMPARE(h.state().status(), std::string("User stopped process before session completed."));
}

void StartUpTest::secondProgramOnTheSameFolderEndsAtOnce() {
    Harness h;
    h.home.write("options.dat", optionsDat({}));
    QVERIFY(h.startUp({}));
    // A second controller built from fresh fakes with its own log; its startUp returns false and
    // it is ended straight away.
    FakeTransfer transfer;
    FixedDateClock clock;
    FakeBuildPhase builder(clock);
    std::ostringstream log;
    Controller second({transfer, clock, builder, nullptr, {}, &log});
    QVERIFY(!second.startUp({}));
    QVERIFY(second.ended());
    // Nothing was read: the second instance has the defaults.
    QCOMPARE(second.state().options(), Options{});
}

QTEST_MAIN(StartUpTest)
#include "test_ui_start_up.moc"
