// The start-up sequence and the buttons that reach past the window, with the
// program's parts faked at their seams.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "test_home.h"
#include "ui/frm_available.h"
#include "ui/main_window.h"
#include "ui/program.h"
#include "ui_fakes.h"

using namespace bm;
using namespace bm::test;

namespace {

const QString kGreeting = QStringLiteral(
    "It seems you are running this program for the first time.\r\r"
    "Please set your options in Paperback before making any books.\r"
    "Also, set your options and news preferences.");

const std::string kIndex = "http://news.example/index.html";
const std::string kArticle = "http://news.example/a1.html";

// A program with fake parts over a data folder of its own.
struct Harness {
    TestHome home;
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FixedClock clock;
    FakeBuilder* builder = nullptr;
    std::unique_ptr<Program> program;

    Harness() {
        program = std::make_unique<Program>(ProgramParts{transfer, dialogs, clock, [this](Desk&) {
                                                             auto made =
                                                                 std::make_unique<FakeBuilder>();
                                                             builder = made.get();
                                                             return made;
                                                         }});
        program->setEndAtOnce([this](int status) { endedAtOnce = status; });
    }

    // One queued site whose index links one article, and settings that
    // pass the cycle's checks.
    void writeOneSite() {
        home.write("news.txt", "Harbour\r\n" + kIndex + "\r\nhttp://news.example/a\r\n");
        home.write("user.txt", "Harbour\r\n");
        home.write("paperback", "");
        StoredOptions stored;
        stored.outputFile = home.file("ZARN.pkg");
        stored.paperbackPath = home.file("paperback");
        stored.outputFolder = home.path() + "/";
        stored.outputName = "ZARN.pkg";
        home.write("options.dat", optionsDat(stored));
        transfer.pages[kIndex] = "<html><title>Harbour</title><a href=\"a1.html\">Ferry</a></html>";
        transfer.pages[kArticle] =
            "<title>Ferry</title><!-- TextStart -->The ferry runs.<!-- TextEnd -->";
    }

    FrmMain& window() { return *program->window(); }
    QWidget* control(const char* name) { return window().findChild<QWidget*>(QLatin1String(name)); }

    std::optional<int> endedAtOnce;
};

// Which controls take input, and whether Stop shows.
struct ControlStates {
    std::map<QString, bool> enabled;
    bool stopVisible = false;
};

ControlStates controlStates(Harness& h) {
    ControlStates states;
    for (const char* name : {"Command1", "Command2", "Command3", "Command4", "Command5", "Command6",
                             "Command7", "Command8", "Text2", "Text3", "Text4", "Text6", "Check3",
                             "Check4", "Check5", "toParse", "toDownload"}) {
        states.enabled[QLatin1String(name)] = h.control(name)->isEnabled();
    }
    states.stopVisible = h.control("Command6")->isVisible();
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
    void queueIsCopiedIntoToParse();
    void windowIsShownInItsNormalState();
    void controlStatesBetweenCyclesAndDuringOne();
    void unattendedRunIsMinimizedAndEndsWithTheCycle();
    void unattendedRunThatBuildsEndsWithStatusZero();
    void unattendedFirstRunGreetsBeforeTheCycle();
    void browseButtonsAndSaveOptionsReachTheSettings();
    void closeAfterCycleEndsTheProgram();
    void pickMyNewsShowsTheCatalogueModally();
    void closingWhileIdleEndsTheEventLoop();
    void closingDuringACycleEndsAtOnce();
    void secondProgramOnTheSameFolderEndsAtOnce();
};

void StartUpTest::firstRunGreetsAndKeepsDefaults() {
    Harness h;
    QVERIFY(h.program->startUp(QString()));
    QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
    QCOMPARE(h.dialogs.messages[0].text, kGreeting);
    QVERIFY(!h.dialogs.messages[0].text.contains(QLatin1Char('\n')));
    QCOMPARE(h.dialogs.messages[0].icon, MessageIcon::Information);
    QCOMPARE(h.window().options(), Options{});
    QCOMPARE(h.window().status(), std::string("Not connected."));
    QVERIFY(!h.window().allStop());
    QVERIFY(!h.program->ended());
}

void StartUpTest::storedOptionsAreRestoredWithoutGreeting() {
    Harness h;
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
    QVERIFY(h.program->startUp(QString()));
    QVERIFY(h.dialogs.messages.empty());
    const Options o = h.window().options();
    QCOMPARE(o.bookTitle, std::string("Morning DD.MM"));
    QCOMPARE(o.newton20Only, 0);
    QCOMPARE(o.includeReader, 1);
    QCOMPARE(o.closeAfterCycle, 0);
    QCOMPARE(o.showErrorDialogs, 1);
    QCOMPARE(o.outputFile, std::string("/home/u/ZARN.pkg"));
    QCOMPARE(o.paperbackPath, std::string("/opt/paperback"));
    QCOMPARE(o.outputFolder, std::string("/home/u/"));
    QCOMPARE(o.outputName, std::string("ZARN.pkg"));
    QCOMPARE(o.signature, std::string("ZARN"));
    // Without the proxy ticked, the transfer is left on its default.
    QVERIFY(!h.control("Text3")->isEnabled());
    QCOMPARE(h.transfer.accessMode(), 0);
}

void StartUpTest::storedTickedProxyIsInEffect() {
    Harness h;
    StoredOptions stored;
    stored.useProxy = 1;
    stored.proxyServer = "127.0.0.1:3128";
    h.home.write("options.dat", optionsDat(stored));
    QVERIFY(h.program->startUp(QString()));
    QVERIFY(h.control("Text3")->isEnabled());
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
    QVERIFY(h.program->startUp(QString()));
    QVERIFY(h.dialogs.messages.empty());
    QVERIFY(h.window().status().rfind("An error occurred: ", 0) == 0);
    QCOMPARE(h.window().text("Text2"), std::string("Title"));
    QCOMPARE(h.window().text("Text6"), std::string("/p"));
    QCOMPARE(h.window().checked("Check5"), 0);
    QVERIFY(h.window().isVisible());
}

void StartUpTest::queueIsCopiedIntoToParse() {
    Harness h;
    h.home.write("news.txt",
                 "North\r\nhttp://n/\r\nhttp://n/a\r\nEast\r\nhttp://e/\r\nhttp://e/a\r\n"
                 "West\r\nhttp://w/\r\nhttp://w/a\r\n");
    h.home.write("user.txt", "West\r\nNorth\r\n");
    QVERIFY(h.program->startUp(QString()));
    ParseList& sections = h.window().toParse();
    QCOMPARE(sections.count(), 2);
    QCOMPARE(sections.entry(0), (QueueEntry{"West", 2}));
    QCOMPARE(sections.entry(1), (QueueEntry{"North", 0}));
    QCOMPARE(h.program->catalogue().rows.size(), std::size_t(3));
    QVERIFY(!h.program->catalogueDialog()->isVisible());
}

void StartUpTest::windowIsShownInItsNormalState() {
    Harness h;
    h.home.write("options.dat", optionsDat({}));
    QVERIFY(h.program->startUp(QString()));
    QVERIFY(h.window().isVisible());
    QVERIFY(!h.window().isMinimized());
    QCOMPARE(h.window().windowTitle(), QStringLiteral("Brindlemark 1.2"));
}

void StartUpTest::controlStatesBetweenCyclesAndDuringOne() {
    Harness h;
    h.writeOneSite();
    QVERIFY(h.program->startUp(QString()));
    const ControlStates idle = controlStates(h);
    for (const auto& [name, enabled] : idle.enabled) {
        const bool expected = name != "Text3";  // Proxy: unticked
        QVERIFY2(enabled == expected, qPrintable(name));
    }
    QVERIFY(!idle.stopVisible);

    std::optional<ControlStates> during;
    h.transfer.onFetch = [&](const std::string& url) {
        if (url == kIndex) during = controlStates(h);
    };
    static_cast<QPushButton*>(h.control("Command1"))->click();
    QVERIFY(during.has_value());
    for (const char* name : {"Command1", "Command2", "Command7", "Text2", "Text4", "Text6", "Text3",
                             "Check5", "Command4", "Command5"}) {
        QVERIFY2(!during->enabled[QLatin1String(name)], name);
    }
    for (const char* name :
         {"Command3", "Command6", "Command8", "Check3", "Check4", "toParse", "toDownload"}) {
        QVERIFY2(during->enabled[QLatin1String(name)], name);
    }
    QVERIFY(during->stopVisible);

    QCOMPARE(h.program->lastCycleResult(), std::optional(CycleResult::Built));
    QCOMPARE(h.builder->builds, 1);
    QCOMPARE(h.transfer.fetched, (std::vector<std::string>{kIndex, kArticle}));
    const ControlStates after = controlStates(h);
    for (const auto& [name, enabled] : after.enabled) QVERIFY2(enabled, qPrintable(name));
    QVERIFY(!after.stopVisible);
    QCOMPARE(h.window().toParse().count(), 1);
    QCOMPARE(h.window().toDownloadCount(), 0);
    QVERIFY(!h.program->ended());
}

void StartUpTest::unattendedRunIsMinimizedAndEndsWithTheCycle() {
    Harness h;
    StoredOptions stored;
    stored.closeAfterCycle = 0;
    stored.showErrorDialogs = 1;
    stored.outputFile = "/o/ZARN.pkg";
    stored.paperbackPath = h.home.file("paperback");
    h.home.write("paperback", "");
    h.home.write("options.dat", optionsDat(stored));
    QVERIFY(h.program->startUp(QStringLiteral("/AUTO")));
    // The empty queue fails the last check; no message, since the run
    // clears "Show error dialogs".
    QVERIFY(h.dialogs.messages.empty());
    QCOMPARE(h.window().status(), std::string("No download sites chosen."));
    QCOMPARE(h.program->lastCycleResult(), std::optional(CycleResult::CheckFailed));
    QVERIFY(h.program->ended());
    QCOMPARE(h.program->exitStatus(), 1);
    QCOMPARE(h.window().checked("Check3"), 1);
    QCOMPARE(h.window().checked("Check4"), 0);
    QVERIFY(h.window().isMinimized());
    QCOMPARE(h.window().windowTitle(), QStringLiteral("ZARN 1.2"));
    // Nothing of the run's settings was stored.
    QFile file(QString::fromStdString(h.home.file("options.dat")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().toStdString(), optionsDat(stored));
}

void StartUpTest::unattendedRunThatBuildsEndsWithStatusZero() {
    Harness h;
    h.writeOneSite();
    QString captionDuringCycle;
    h.transfer.onFetch = [&](const std::string&) { captionDuringCycle = h.window().windowTitle(); };
    QVERIFY(h.program->startUp(QStringLiteral("/auto")));
    QCOMPARE(captionDuringCycle, QStringLiteral("ZARN 1.2"));
    QCOMPARE(h.program->lastCycleResult(), std::optional(CycleResult::Built));
    QVERIFY(h.program->ended());
    QCOMPARE(h.program->exitStatus(), 0);
}

void StartUpTest::unattendedFirstRunGreetsBeforeTheCycle() {
    Harness h;
    std::string statusWhileGreeting;
    h.dialogs.onMessage = [&](const ShownMessage&) { statusWhileGreeting = h.window().status(); };
    QVERIFY(h.program->startUp(QStringLiteral("/auto")));
    QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
    QCOMPARE(h.dialogs.messages[0].text, kGreeting);
    QCOMPARE(statusWhileGreeting, std::string("Not connected."));
    QCOMPARE(h.window().status(),
             std::string("Configuration incomplete: Output File or Paperback location"));
    QCOMPARE(h.program->exitStatus(), 1);
}

void StartUpTest::browseButtonsAndSaveOptionsReachTheSettings() {
    Harness h;
    h.home.write("options.dat", optionsDat({}));
    QVERIFY(h.program->startUp(QString()));
    const std::string package = h.home.file("NEWS.pkg");
    h.dialogs.saveAnswers = {QString::fromStdString(package)};
    h.dialogs.openAnswers = {QStringLiteral("/opt/paperback/paperback.exe")};
    static_cast<QPushButton*>(h.control("Command4"))->click();
    static_cast<QPushButton*>(h.control("Command5"))->click();
    QCOMPARE(h.window().text("Text4"), package);
    QCOMPARE(h.window().outputFolder(), h.home.path() + "/");
    QCOMPARE(h.window().outputName(), std::string("NEWS.pkg"));
    QCOMPARE(h.window().text("Text6"), std::string("/opt/paperback/paperback.exe"));
    // Cancelling changes nothing.
    static_cast<QPushButton*>(h.control("Command4"))->click();
    QCOMPARE(h.window().text("Text4"), package);

    h.window().setText("Text2", "Evening DD.MM");
    static_cast<QPushButton*>(h.control("Command3"))->click();
    Harness again;
    QFile::copy(QString::fromStdString(h.home.file("options.dat")),
                QString::fromStdString(again.home.file("options.dat")));
    // The first program still holds its own folder; the second has another.
    QVERIFY(again.program->startUp(QString()));
    QCOMPARE(again.window().text("Text2"), std::string("Evening DD.MM"));
    QCOMPARE(again.window().text("Text4"), package);
    QCOMPARE(again.window().outputName(), std::string("NEWS.pkg"));
    QCOMPARE(again.window().text("Text6"), std::string("/opt/paperback/paperback.exe"));
}

void StartUpTest::closeAfterCycleEndsTheProgram() {
    Harness h;
    h.writeOneSite();
    QVERIFY(h.program->startUp(QString()));
    h.window().setChecked("Check3", 1);
    h.program->startCycle();
    QVERIFY(h.program->ended());
    QCOMPARE(h.program->exitStatus(), 0);

    Harness failing;
    failing.home.write("options.dat", optionsDat({}));
    QVERIFY(failing.program->startUp(QString()));
    failing.window().setChecked("Check3", 1);
    QCOMPARE(failing.program->startCycle(), CycleResult::CheckFailed);
    QVERIFY(failing.program->ended());
    QCOMPARE(failing.program->exitStatus(), 1);
}

void StartUpTest::pickMyNewsShowsTheCatalogueModally() {
    Harness h;
    h.writeOneSite();
    QVERIFY(h.program->startUp(QString()));
    bool shownModally = false;
    QTimer::singleShot(0, h.program.get(), [&] {
        FrmAvailable* dialog = h.program->catalogueDialog();
        shownModally = dialog->isVisible() && dialog->isModal();
        dialog->reject();
    });
    static_cast<QPushButton*>(h.control("Command2"))->click();
    QVERIFY(shownModally);
    QVERIFY(!h.program->catalogueDialog()->isVisible());
    QCOMPARE(h.program->catalogueDialog()->windowTitle(), QStringLiteral("My News Settings"));
}

void StartUpTest::closingWhileIdleEndsTheEventLoop() {
    Harness h;
    h.home.write("options.dat", optionsDat({}));
    QVERIFY(h.program->startUp(QString()));
    QTimer::singleShot(0, &h.window(), [&] { h.window().close(); });
    // Bounded: a loop that the close fails to end is ended by the guard.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(30000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(h.program->ended());
    QVERIFY(!h.endedAtOnce.has_value());
}

void StartUpTest::closingDuringACycleEndsAtOnce() {
    Harness h;
    h.writeOneSite();
    QVERIFY(h.program->startUp(QString()));
    h.transfer.onFetch = [&](const std::string& url) {
        if (url == kIndex) h.window().close();
    };
    h.program->startCycle();
    QCOMPARE(h.endedAtOnce, std::optional(0));
    QVERIFY(h.program->ended());
}

void StartUpTest::secondProgramOnTheSameFolderEndsAtOnce() {
    Harness h;
    h.home.write("options.dat", optionsDat({}));
    QVERIFY(h.program->startUp(QString()));
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FixedClock clock;
    Program second(
        {transfer, dialogs, clock, [](Desk&) { return std::make_unique<FakeBuilder>(); }});
    QVERIFY(!second.startUp(QString()));
    QVERIFY(second.ended());
    QVERIFY(second.window() == nullptr);
    QVERIFY(dialogs.messages.empty());
}

QTEST_MAIN(StartUpTest)
#include "test_ui_start_up.moc"
