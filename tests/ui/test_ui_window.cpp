// The main window on its own: controls, caption, status texts, the lists,
// the proxy toggle and the About box.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "text/failure.h"
#include "ui/about_box.h"
#include "ui/command_line.h"
#include "ui/main_window.h"
#include "ui/program_version.h"
#include "ui/transfer_state_text.h"
#include "ui_fakes.h"

using namespace bm;
using namespace bm::test;

class WindowTest : public QObject {
    Q_OBJECT

private:
    template <class W = QWidget>
    W* child(QWidget& parent, const char* name) {
        auto* widget = parent.findChild<W*>(QLatin1String(name));
        if (!widget) qFatal("no control %s", name);
        return widget;
    }

private slots:
    void controlsHaveTheirCaptionsAndInitialStates_data();
    void controlsHaveTheirCaptionsAndInitialStates();
    void windowIsFixedWithoutMaximize();
    void captionFollowsTheWindowState();
    void versionTextShowsRevisionOnlyAboveZero();
    void stateTexts_data();
    void stateTexts();
    void doubleClickDropsTheSelectedSection();
    void doubleClickWithNothingSelectedDoesNothing();
    void proxyToggleHandsTheServerToTheTransfer();
    void deskReadsAndWritesControls();
    void deskRefusesUnknownControlsAndStates();
    void optionsRoundTripThroughTheControls();
    void argumentText_data();
    void argumentText();
    void commandLineAnswers();
    void aboutBoxShowsCaptionAndNotices();
    void aboutButtonOpensTheAboutBoxModally();
};

void WindowTest::controlsHaveTheirCaptionsAndInitialStates_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    const auto row = [](const char* name, const char* caption, bool visible = true,
                        bool enabled = true) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption) << visible
                            << enabled;
    };
    row("Label1", "Book Title:");
    row("Text2", "DD.MM.YYYY");
    row("Label3", "Output File:");
    row("Text4", "");
    row("Command4", "Browse");
    row("Label4", "Location of Paperback:");
    row("Text6", "");
    row("Command5", "Browse");
    row("Check3", "Close after cycle");
    row("Check4", "Show error dialogs");
    row("Check5", "Proxy:");
    row("Text3", "", true, false);
    row("Command3", "Save Options");
    row("Command1", "Start");
    row("Command6", "Stop", false);
    row("Command2", "Pick My News");
    row("Command7", "Check for Update");
    row("Command8", "About ZARN...");
    row("Label5", "Sections left to download");
    row("Label6", "Documents left to download");
    row("status", "Not connected.");
    row("Check1", "For Newton 2.0 only", false);
    row("Check2", "Include Paperback reader", false);
    row("Text5", "ZARN", false);
    row("Text1", "", false);
}

void WindowTest::controlsHaveTheirCaptionsAndInitialStates() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    window.show();
    QCOMPARE(QString::fromStdString(window.text(name.toStdString())), caption);
    QWidget* control = child(window, name.toLatin1().constData());
    QCOMPARE(control->isVisible(), visible);
    QCOMPARE(control->isEnabled(), enabled);
    if (!visible) QVERIFY(!window.rect().intersects(control->geometry()) || name == "Command6");
}

void WindowTest::windowIsFixedWithoutMaximize() {
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.size(), QSize(560, 280));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!window.windowIcon().isNull());
    // Three checks, each in its column: the lists below the upper half, the
    // narrower on the left, the status line across the bottom.
    QVERIFY(child(window, "Text2")->x() < child(window, "Text4")->x());
    QVERIFY(child(window, "Text4")->x() < child(window, "Command1")->x());
    QCOMPARE(child(window, "Command6")->geometry(), child(window, "Command1")->geometry());
    QWidget* toParse = child(window, "toParse");
    QWidget* toDownload = child(window, "toDownload");
    QVERIFY(toParse->x() < toDownload->x());
    QVERIFY(toParse->width() < toDownload->width());
    QVERIFY(toParse->y() > child(window, "Text3")->geometry().bottom());
    QWidget* status = child(window, "status");
    QCOMPARE(status->geometry().bottom(), window.height() - 1);
    QCOMPARE(status->width(), window.width());
    QVERIFY(child<QPushButton>(window, "Command1")->isDefault());
}

void WindowTest::captionFollowsTheWindowState() {
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    QVERIFY(window.windowTitle().isEmpty());
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("Brindlemark 1.2"));
    window.showMinimized();
    QCOMPARE(window.windowTitle(), QStringLiteral("ZARN 1.2"));
    window.showNormal();
    QCOMPARE(window.windowTitle(), QStringLiteral("Brindlemark 1.2"));
}

void WindowTest::versionTextShowsRevisionOnlyAboveZero() {
    QCOMPARE(versionText({1, 2, 0}), std::string("1.2"));
    QCOMPARE(versionText({1, 2, 3}), std::string("1.2.3"));
    QCOMPARE(windowCaption(false, {1, 2, 3}), std::string("Brindlemark 1.2.3"));
    QCOMPARE(windowCaption(true, {1, 2, 3}), std::string("ZARN 1.2.3"));
    QCOMPARE(windowCaption(true, {10, 0, 0}), std::string("ZARN 10.0"));
    const ProgramVersion built = programVersion();
    QCOMPARE(built.majorNumber, 1);
    QCOMPARE(built.minorNumber, 2);
    QCOMPARE(built.revision, 0);
}

void WindowTest::stateTexts_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("expected");
    const QString h = QStringLiteral("news.example:8080");
    QTest::newRow("1") << 1 << "Looking up host: " + h + " ";
    QTest::newRow("2") << 2 << "Host " + h + " located. ";
    QTest::newRow("3") << 3 << "Connecting to " + h + ". ";
    QTest::newRow("4") << 4 << "Host " + h + " contacted. ";
    QTest::newRow("5") << 5 << "Host " + h + " contacted. Sending request. ";
    QTest::newRow("6") << 6 << "Host " + h + " contacted. Request sent successfully. ";
    QTest::newRow("7") << 7 << "Receiving response from " + h + ". ";
    QTest::newRow("8") << 8 << QStringLiteral("Response received successfully. ");
    QTest::newRow("9") << 9 << "Disconnecting from " + h + ". ";
    QTest::newRow("10") << 10 << QStringLiteral("Disconnected. ");
    QTest::newRow("11") << 11
                        << "An error occured while talking to " + h + ".  Try connecting again. ";
    QTest::newRow("12") << 12 << QStringLiteral("Done. ");
    QTest::newRow("0") << 0 << QStringLiteral(" ");
    QTest::newRow("13") << 13 << QStringLiteral(" ");
    QTest::newRow("-1") << -1 << QStringLiteral(" ");
}

void WindowTest::stateTexts() {
    QFETCH(int, state);
    QFETCH(QString, expected);
    FakeTransfer transfer;
    transfer.host = "news.example:8080";
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    // The host is read at each notification.
    transfer.setStateHandler([&](int s) { window.showTransferState(s); });
    transfer.sendState(state);
    QCOMPARE(QString::fromStdString(window.status()), expected);
    QCOMPARE(child<QLabel>(window, "status")->text(), expected);
    QCOMPARE(QString::fromStdString(transferStateText(state, "news.example:8080")), expected);
}

void WindowTest::doubleClickDropsTheSelectedSection() {
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    window.show();
    ParseList& sections = window.toParse();
    for (const char* name : {"North", "East", "West"}) sections.add(name);
    sections.setRow(1, 7);
    sections.setRow(2, 9);
    auto* list = child<QListWidget>(window, "toParse");
    list->setCurrentRow(1);
    const QRect itemRect = list->visualItemRect(list->item(1));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, itemRect.center());
    QCOMPARE(sections.count(), 2);
    QCOMPARE(sections.entry(0), (QueueEntry{"North", 0}));
    QCOMPARE(sections.entry(1), (QueueEntry{"West", 9}));
}

void WindowTest::doubleClickWithNothingSelectedDoesNothing() {
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    window.show();
    auto* list = child<QListWidget>(window, "toParse");
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(window.toParse().count(), 0);
    window.toParse().add("North");
    list->clearSelection();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, 60));
    QCOMPARE(window.toParse().count(), 1);
}

void WindowTest::proxyToggleHandsTheServerToTheTransfer() {
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    window.show();
    auto* check5 = child<QCheckBox>(window, "Check5");
    auto* text3 = child<QLineEdit>(window, "Text3");
    text3->setText("127.0.0.1:3128");
    check5->click();
    QVERIFY(text3->isEnabled());
    QCOMPARE(transfer.proxyName(), std::string("127.0.0.1:3128"));
    QCOMPARE(transfer.accessMode(), 2);
    // Editing the box alone does not reach the transfer.
    text3->setText("127.0.0.1:9999");
    QCOMPARE(transfer.proxyName(), std::string("127.0.0.1:3128"));
    check5->click();
    QVERIFY(!text3->isEnabled());
    QCOMPARE(transfer.proxyName(), std::string());
    QCOMPARE(transfer.accessMode(), 0);
}

void WindowTest::deskReadsAndWritesControls() {
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    Desk& desk = window;
    desk.setText("Text4", "/tmp/ZARN.pkg");
    QCOMPARE(child<QLineEdit>(window, "Text4")->text(), QStringLiteral("/tmp/ZARN.pkg"));
    QCOMPARE(desk.checked("Check3"), 1);
    desk.setChecked("Check3", 0);
    QCOMPARE(desk.checked("Check3"), 0);
    desk.setChecked("Check1", 2);
    QCOMPARE(desk.checked("Check1"), 2);
    desk.setEnabled("Command1", false);
    QVERIFY(!child(window, "Command1")->isEnabled());
    desk.toDownloadAdd("http://a/1");
    desk.toDownloadAdd("http://a/2");
    desk.toDownloadAdd("http://a/1");
    QCOMPARE(desk.toDownloadCount(), 3);
    desk.toDownloadRemove(0);
    QCOMPARE(desk.toDownloadItem(0), std::string("http://a/2"));
    desk.toDownloadClear();
    QCOMPARE(desk.toDownloadCount(), 0);
    desk.setStatus("Parsing HTML document...");
    QCOMPARE(child<QLabel>(window, "status")->text(), QStringLiteral("Parsing HTML document..."));
    desk.messageBox("Cannot find Paperback. Please check settings.", MessageIcon::Exclamation);
    QCOMPARE(dialogs.messages.size(), std::size_t(1));
    QCOMPARE(dialogs.messages[0].icon, MessageIcon::Exclamation);
    QVERIFY(!desk.allStop());
    desk.setAllStop(true);
    QVERIFY(desk.allStop());
    QVERIFY(!window.endRequested());
    desk.endProgram();
    QVERIFY(window.endRequested());
}

void WindowTest::deskRefusesUnknownControlsAndStates() {
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    Desk& desk = window;
    QVERIFY_THROWS_EXCEPTION(Failure, desk.text("Text99"));
    QVERIFY_THROWS_EXCEPTION(Failure, desk.setChecked("Check3", 7));
    QCOMPARE(desk.checked("Check3"), 1);
    QVERIFY_THROWS_EXCEPTION(Failure, desk.checked("Text2"));
    QVERIFY_THROWS_EXCEPTION(Failure, desk.toDownloadItem(0));
    QVERIFY_THROWS_EXCEPTION(Failure, desk.toDownloadRemove(-1));
    QVERIFY_THROWS_EXCEPTION(Failure, desk.toParse().remove(0));
}

void WindowTest::optionsRoundTripThroughTheControls() {
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    QCOMPARE(window.options(), Options{});
    Options o;
    o.bookTitle = "News DD.MM";
    o.newton20Only = 0;
    o.includeReader = 2;
    o.closeAfterCycle = 0;
    o.showErrorDialogs = 1;
    o.useProxy = 1;
    o.proxyServer = "proxy:8080";
    o.outputFile = "/home/u/ZARN.pkg";
    o.paperbackPath = "/opt/paperback";
    o.outputFolder = "/home/u/";
    o.outputName = "ZARN.pkg";
    window.setOptions(o);
    QCOMPARE(window.options(), o);
    QCOMPARE(window.outputFolder(), std::string("/home/u/"));
    QCOMPARE(window.outputName(), std::string("ZARN.pkg"));
}

void WindowTest::argumentText_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("unattended");
    QTest::newRow("none") << QStringList{"brindlemark"} << false;
    QTest::newRow("/auto") << QStringList{"brindlemark", "/auto"} << true;
    QTest::newRow("/AUTO") << QStringList{"brindlemark", "/AUTO"} << true;
    QTest::newRow("/Auto") << QStringList{"brindlemark", "/Auto"} << true;
    QTest::newRow("trailing blank") << QStringList{"brindlemark", "/auto "} << false;
    QTest::newRow("further argument") << QStringList{"brindlemark", "/auto", "x"} << false;
    QTest::newRow("empty second") << QStringList{"brindlemark", "/auto", ""} << false;
    QTest::newRow("-auto") << QStringList{"brindlemark", "-auto"} << false;
}

void WindowTest::argumentText() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, unattended);
    QCOMPARE(isAutoRun(bm::argumentText(arguments)), unattended);
}

void WindowTest::commandLineAnswers() {
    const char* version[] = {"brindlemark", "--version"};
    const auto v = commandLineAnswer(2, version);
    QVERIFY(v.has_value());
    QCOMPARE(*v, std::string("Brindlemark 1.2 (ZARN)\n"));
    const char* help[] = {"brindlemark", "--help"};
    const auto h = commandLineAnswer(2, help);
    QVERIFY(h.has_value());
    QVERIFY(h->find("/auto") != std::string::npos);
    const char* plain[] = {"brindlemark"};
    QVERIFY(!commandLineAnswer(1, plain).has_value());
    const char* unattended[] = {"brindlemark", "/auto"};
    QVERIFY(!commandLineAnswer(2, unattended).has_value());
}

void WindowTest::aboutBoxShowsCaptionAndNotices() {
    FrmAbout about(QIcon(), QStringLiteral("Brindlemark 1.2"));
    QCOMPARE(about.windowTitle(), QStringLiteral("About ZARN"));
    QCOMPARE(child<QLabel>(about, "Label1")->text(), QStringLiteral("Brindlemark 1.2"));
    QVERIFY(!child<QLabel>(about, "Label2")->text().isEmpty());
    QVERIFY(child<QLabel>(about, "Label4")->text().contains("free"));
    QVERIFY(child<QLabel>(about, "Label3")->text().contains("/ZARN/"));
    QVERIFY(child<QLabel>(about, "Label5")->text().contains("Paperback 2.0"));
    QVERIFY(child<QLabel>(about, "Label5")->text().contains("not affiliated"));
    child<QLabel>(about, "Image1");
    auto* ok = child<QPushButton>(about, "Command1");
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
    QVERIFY(!(about.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(about.windowFlags() & Qt::WindowMinimizeButtonHint));
}

void WindowTest::aboutButtonOpensTheAboutBoxModally() {
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    window.show();
    QString caption;
    bool modal = false;
    QTimer::singleShot(0, &window, [&] {
        auto* about = window.findChild<FrmAbout*>();
        if (!about) return;
        modal = about->isModal();
        caption = child<QLabel>(*about, "Label1")->text();
        child<QPushButton>(*about, "Command1")->click();
    });
    child<QPushButton>(window, "Command8")->click();
    QVERIFY(modal);
    QCOMPARE(caption, QStringLiteral("Brindlemark 1.2"));
    // Each opening builds the box anew; none is kept.
    QVERIFY(window.findChildren<FrmAbout*>().isEmpty());
}

QTEST_MAIN(WindowTest)
#include "test_ui_window.moc"
