// The main window on its own: controls, layout, caption, status texts and
// progress, the lists, the proxy toggle and the About box.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <map>
#include <optional>

#include "net/transfer_state_text.h"
#include "support/fake_dialogs.h"
#include "support/fake_transfer.h"
#include "text/failure.h"
#include "ui/about_box.h"
#include "ui/main_window.h"
#include "ui/program_version.h"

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

    static bool inLayout(QLayout& layout, const QWidget* widget) {
        for (int i = 0; i < layout.count(); ++i) {
            QLayoutItem* item = layout.itemAt(i);
            if (item->widget() == widget) return true;
            if (item->layout() && inLayout(*item->layout(), widget)) return true;
        }
        return false;
    }

private slots:
    void controlsHaveTheirCaptionsAndInitialStates_data();
    void controlsHaveTheirCaptionsAndInitialStates();
    void windowOpensAtItsSizeInThreeColumns();
    void listsAndBoxesGrowWithTheWindowButtonsDoNot();
    void nothingOverlapsAtTheMinimumSize();
    void tabOrderIsAsItWas();
    void progressBarFollowsTheDocumentPhase();
    void captionFollowsTheWindowState();
    void versionTextShowsRevisionOnlyAboveZero();
    void stateTexts_data();
    void stateTexts();
    void doubleClickDropsTheSelectedSection();
    void doubleClickWithNothingSelectedDoesNothing();
    void proxyToggleHandsTheServerToTheTransfer();
    void windowFollowsACycle();
    void errorReportsShowABoxOnlyWithErrorDialogs();
    void optionsRoundTripThroughTheControls();
    void savedOptionsDuringACycleAreTheTemplates();
    void aboutBoxShowsCaptionAndNotices();
    void aboutButtonOpensTheAboutBoxModally();
};

void WindowTest::controlsHaveTheirCaptionsAndInitialStates_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("laidOut");
    // Hidden controls stay out of the layout, except Stop (it takes Start's
    // place) and the progress bar (it shows during a cycle).
    const auto row = [](const char* name, const char* caption, bool visible = true,
                        bool enabled = true, std::optional<bool> laidOut = {}) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption) << visible
                            << enabled << laidOut.value_or(visible);
    };
    row("bookTitleLabel", "Book Title:");
    row("bookTitleEdit", "DD.MM.YYYY");
    row("outputFileLabel", "Output File:");
    row("outputFileEdit", "");
    row("browseOutputButton", "Browse");
    row("converterLabel", "Location of Paperback:");
    row("converterEdit", "");
    row("browseConverterButton", "Browse");
    row("closeAfterCycleBox", "Close after cycle");
    row("showErrorDialogsBox", "Show error dialogs");
    row("proxyBox", "Proxy:");
    row("proxyEdit", "", true, false);
    row("saveOptionsButton", "Save Options");
    row("settingsButton", "Settings...");
    row("startButton", "Start");
    row("stopButton", "Stop", false, true, true);
    row("pickMyNewsButton", "Pick My News");
    row("checkForUpdateButton", "Check for Update");
    row("aboutButton", "About ZARN...");
    row("sectionsLabel", "Sections left to download");
    row("documentsLabel", "Documents left to download");
    row("statusLine", "Not connected.");
    row("progressBar", "", false, true, true);
    row("newton20OnlyBox", "For Newton 2.0 only", false);
    row("includeReaderBox", "Include Paperback reader", false);
    row("signatureEdit", "ZARN", false);
}

void WindowTest::controlsHaveTheirCaptionsAndInitialStates() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    QFETCH(bool, laidOut);
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    window.show();
    QWidget* control = child(window, name.toLatin1().constData());
    QString shown;
    if (auto* box = qobject_cast<QLineEdit*>(control)) shown = box->text();
    if (auto* label = qobject_cast<QLabel*>(control)) shown = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) shown = button->text();
    QCOMPARE(shown, caption);
    QCOMPARE(control->isVisible(), visible);
    QCOMPARE(control->isEnabled(), enabled);
    QCOMPARE(inLayout(*window.layout(), control), laidOut);
}

namespace {

// The shown controls of a window, by name, with where they are.
std::map<QString, QRect> shownGeometries(QWidget& window) {
    std::map<QString, QRect> places;
    for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisible()) places[control->objectName()] = control->geometry();
    }
    return places;
}

void resizeAndLayOut(QWidget& window, QSize size) {
    window.resize(size);
    QCoreApplication::processEvents();
    window.layout()->activate();
}

// The three columns over the two lists, whatever the size.
void checkArrangement(QWidget& window, const std::function<QWidget*(const char*)>& child) {
    QVERIFY(child("bookTitleEdit")->geometry().right() < child("outputFileEdit")->x());
    QVERIFY(child("proxyEdit")->geometry().right() < child("startButton")->x());
    QCOMPARE(child("settingsButton")->y(), child("saveOptionsButton")->y());
    QVERIFY(child("settingsButton")->x() > child("saveOptionsButton")->geometry().right());
    int y = child("startButton")->y();
    for (const char* name : {"pickMyNewsButton", "checkForUpdateButton", "aboutButton"}) {
        QVERIFY2(child(name)->y() > y, name);
        QCOMPARE(child(name)->x(), child("startButton")->x());
        QCOMPARE(child(name)->size(), child("startButton")->size());
        y = child(name)->y();
    }
    QCOMPARE(child("stopButton")->geometry(), child("startButton")->geometry());
    QWidget* toParse = child("sectionsList");
    QWidget* toDownload = child("documentsList");
    QVERIFY(toParse->geometry().right() < toDownload->x());
    QVERIFY(toParse->width() < toDownload->width());
    QCOMPARE(toParse->y(), toDownload->y());
    QVERIFY(child("sectionsLabel")->geometry().bottom() < toParse->y());
    QVERIFY(child("sectionsLabel")->y() > child("proxyEdit")->geometry().bottom());
    QVERIFY(child("sectionsLabel")->y() > child("aboutButton")->geometry().bottom());
    QWidget* status = child("statusLine");
    QVERIFY(status->y() > toParse->geometry().bottom());
    QCOMPARE(status->geometry().bottom(), window.height() - 1);
    QCOMPARE(status->x(), 0);
    QCOMPARE(status->width(), window.width());
}

}  // namespace

void WindowTest::windowOpensAtItsSizeInThreeColumns() {
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    QCOMPARE(window.size(), QSize(560, 280));
    QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!window.windowIcon().isNull());
    QVERIFY(child<QPushButton>(window, "startButton")->isDefault());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    checkArrangement(window, [&](const char* name) { return child(window, name); });
}

void WindowTest::listsAndBoxesGrowWithTheWindowButtonsDoNot() {
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.minimumSize().width() < 560 && window.minimumSize().height() < 280);
    QCOMPARE(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    const std::map<QString, QRect> before = shownGeometries(window);
    resizeAndLayOut(window, {860, 520});
    QCOMPARE(window.size(), QSize(860, 520));
    const std::map<QString, QRect> after = shownGeometries(window);
    QCOMPARE(after.size(), before.size());
    for (const char* name : {"bookTitleEdit", "outputFileEdit", "converterEdit", "proxyEdit",
                             "sectionsList", "documentsList"}) {
        QVERIFY2(after.at(name).width() > before.at(name).width(), name);
    }
    for (const char* name : {"sectionsList", "documentsList"})
        QVERIFY2(after.at(name).height() > before.at(name).height() + 200, name);
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        const QString name = button->objectName();
        if (before.count(name)) QCOMPARE(after.at(name).size(), before.at(name).size());
    }
    // The upper half keeps its height; the lists take the rest.
    QCOMPARE(after.at("proxyEdit").y(), before.at("proxyEdit").y());
    checkArrangement(window, [&](const char* name) { return child(window, name); });
}

void WindowTest::nothingOverlapsAtTheMinimumSize() {
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setStatus(std::string(300, 'x'));  // a long status never widens the window
    resizeAndLayOut(window, {100, 100});
    QCOMPARE(window.size(), window.minimumSize());
    const std::map<QString, QRect> places = shownGeometries(window);
    for (auto a = places.begin(); a != places.end(); ++a) {
        QVERIFY2(window.rect().contains(a->second), qPrintable(a->first));
        for (auto b = std::next(a); b != places.end(); ++b) {
            QVERIFY2(!a->second.intersects(b->second), qPrintable(a->first + " " + b->first));
        }
    }
    // Captions are not cut, and boxes and lists keep room to show something.
    for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->isVisible() || control == child(window, "statusLine")) continue;
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            QVERIFY2(button->width() > button->fontMetrics().horizontalAdvance(button->text()),
                     qPrintable(control->objectName()));
        } else if (qobject_cast<QLabel*>(control) || qobject_cast<QCheckBox*>(control)) {
            QVERIFY2(control->width() >= control->sizeHint().width() &&
                         control->height() >= control->sizeHint().height(),
                     qPrintable(control->objectName()));
        }
    }
    for (const char* name : {"outputFileEdit", "converterEdit", "bookTitleEdit"})
        QVERIFY2(child(window, name)->width() >= 100, name);
    for (const char* name : {"sectionsList", "documentsList"})
        QVERIFY2(child(window, name)->height() >= 3 * window.fontMetrics().height(), name);
    checkArrangement(window, [&](const char* name) { return child(window, name); });
}

void WindowTest::tabOrderIsAsItWas() {
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    QStringList order;
    for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus) order << w->objectName();
    }
    // The sections list has always come first; "Settings..." follows "Save
    // Options"; the hidden settings close the chain.
    const QStringList expected{"sectionsList",          "bookTitleEdit",      "showErrorDialogsBox",
                               "closeAfterCycleBox",    "saveOptionsButton",  "settingsButton",
                               "outputFileEdit",        "browseOutputButton", "converterEdit",
                               "browseConverterButton", "proxyBox",           "proxyEdit",
                               "startButton",           "stopButton",         "pickMyNewsButton",
                               "checkForUpdateButton",  "aboutButton",        "documentsList",
                               "newton20OnlyBox",       "includeReaderBox",   "signatureEdit"};
    QCOMPARE(order, expected);
}

void WindowTest::progressBarFollowsTheDocumentPhase() {
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* bar = child<QProgressBar>(window, "progressBar");
    auto* status = child<QLabel>(window, "statusLine");
    QVERIFY(!bar->isVisible());
    window.progressChanged(1, 4);  // no cycle runs
    QVERIFY(!bar->isVisible());

    window.beginCycle();
    window.cycleRunning("09.03.2024", "/books/news0309.pkg");
    QVERIFY(!bar->isVisible());
    window.statusChanged("Grabbing body of document...");
    window.progressChanged(1, 4);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->value(), 1);
    QCOMPARE(bar->maximum(), 4);
    QCOMPARE(bar->text(), QStringLiteral("1 of 4"));
    window.progressChanged(3, 4);
    QCOMPARE(bar->text(), QStringLiteral("3 of 4"));
    // The status line keeps its text and its place; the bar sits beside it.
    window.layout()->activate();
    QCOMPARE(status->text(), QStringLiteral("Grabbing body of document..."));
    QCOMPARE(status->x(), 0);
    QCOMPARE(status->geometry().bottom(), window.height() - 1);
    QCOMPARE(bar->geometry().bottom(), window.height() - 1);
    QVERIFY(bar->x() > status->geometry().right());
    QVERIFY(window.rect().contains(bar->geometry()));

    window.cycleFinished(CycleResult::Built);
    QVERIFY(!bar->isVisible());
    window.layout()->activate();
    QCOMPARE(status->width(), window.width());
    // The next cycle starts from nothing.
    window.beginCycle();
    window.progressChanged(1, 9);
    QCOMPARE(bar->text(), QStringLiteral("1 of 9"));
    window.cycleFinished(CycleResult::Stopped);
    QVERIFY(!bar->isVisible());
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
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    window.statusChanged(transferStateText(state, "news.example:8080"));
    QCOMPARE(QString::fromStdString(window.status()), expected);
    QCOMPARE(child<QLabel>(window, "statusLine")->text(), expected);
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
    auto* list = child<QListWidget>(window, "sectionsList");
    list->setCurrentRow(1);
    const QRect itemRect = list->visualItemRect(list->item(1));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, itemRect.center());
    QCOMPARE(sections.count(), 2);
    QCOMPARE(sections.entry(0), (QueueEntry{"North", 0}));
    QCOMPARE(sections.entry(1), (QueueEntry{"West", 9}));
    // A running cycle owns its sites: it is asked to leave the one out.
    QSignalSpy asked(&window, &FrmMain::sectionDropRequested);
    window.beginCycle();
    list->setCurrentRow(1);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       list->visualItemRect(list->item(1)).center());
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0][0].toInt(), 1);
    QCOMPARE(sections.count(), 2);
}

void WindowTest::doubleClickWithNothingSelectedDoesNothing() {
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    window.show();
    auto* list = child<QListWidget>(window, "sectionsList");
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
    auto* check5 = child<QCheckBox>(window, "proxyBox");
    auto* text3 = child<QLineEdit>(window, "proxyEdit");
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

void WindowTest::windowFollowsACycle() {
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    window.show();
    auto* title = child<QLineEdit>(window, "bookTitleEdit");
    auto* output = child<QLineEdit>(window, "outputFileEdit");
    output->setText("/books/newsMMDD.pkg");
    window.setOutputFolder("/books/");
    window.setOutputName("newsMMDD.pkg");
    window.beginCycle();
    QVERIFY(!child(window, "startButton")->isEnabled());
    QVERIFY(!child(window, "pickMyNewsButton")->isEnabled());
    QVERIFY(!child(window, "settingsButton")->isEnabled());
    QVERIFY(child(window, "saveOptionsButton")->isEnabled());
    window.cycleRunning("09.03.2024", "/books/news0309.pkg");
    QCOMPARE(title->text(), QStringLiteral("09.03.2024"));
    QCOMPARE(output->text(), QStringLiteral("/books/news0309.pkg"));
    QVERIFY(child(window, "stopButton")->isVisible());
    QVERIFY(!child(window, "startButton")->isVisible());

    window.sectionsChanged({{"North", 3}, {"West", 5}});
    QCOMPARE(window.toParse().count(), 2);
    QCOMPARE(window.toParse().entry(1), (QueueEntry{"West", 5}));
    window.documentsAdded({"http://a/1", "http://a/2"});
    window.documentsAdded({"http://b/1"});
    QCOMPARE(window.documentCount(), 3);
    window.documentDone();
    QCOMPARE(window.documentAt(0), std::string("http://a/2"));
    window.statusChanged("Grabbing body of document...");
    QCOMPARE(window.status(), std::string("Grabbing body of document..."));

    child<QPushButton>(window, "stopButton")->click();
    QVERIFY(!child(window, "stopButton")->isEnabled());
    QSignalSpy ended(&window, &FrmMain::cycleEnded);
    window.cycleFinished(CycleResult::Stopped);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(title->text(), QStringLiteral("DD.MM.YYYY"));
    QCOMPARE(output->text(), QStringLiteral("/books/newsMMDD.pkg"));
    QCOMPARE(window.documentCount(), 0);
    QVERIFY(child(window, "startButton")->isVisible());
    QVERIFY(child(window, "startButton")->isEnabled());
    QVERIFY(!child(window, "stopButton")->isVisible());
    QVERIFY(child(window, "stopButton")->isEnabled());
    QVERIFY(child(window, "pickMyNewsButton")->isEnabled());
    QVERIFY(child(window, "settingsButton")->isEnabled());
    QVERIFY(!window.cycleRunning());

    // The update check locks them too, and gives them back.
    window.setUpdateCheckRunning(true);
    QVERIFY(!child(window, "pickMyNewsButton")->isEnabled());
    QVERIFY(!child(window, "settingsButton")->isEnabled());
    window.setUpdateCheckRunning(false);
    QVERIFY(child(window, "settingsButton")->isEnabled());
}

void WindowTest::errorReportsShowABoxOnlyWithErrorDialogs() {
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    window.errorReported("An error occurred: Cannot write (-75)");
    window.startRefused("You have not chosen any sites to check.", "No download sites chosen.");
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(window.status(), std::string("No download sites chosen."));
    // The box comes first: the status line still shows what came before.
    std::string statusWhileShown;
    dialogs.onMessage = [&](const FakeDialogs::Message&) { statusWhileShown = window.status(); };
    child<QCheckBox>(window, "showErrorDialogsBox")->setChecked(true);
    window.errorReported("An error occurred: Cannot write (-75)");
    window.startRefused("You have not chosen any sites to check.", "No download sites chosen.");
    QCOMPARE(dialogs.messages,
             (QList<FakeDialogs::Message>{
                 {"An error occurred: Cannot write (-75)", MessageIcon::Critical},
                 {"You have not chosen any sites to check.", MessageIcon::Exclamation}}));
    QCOMPARE(statusWhileShown, std::string("An error occurred: Cannot write (-75)"));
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
    QVERIFY(child(window, "proxyEdit")->isEnabled() == false);  // only the toggle enables it
    QVERIFY_THROWS_EXCEPTION(Failure, [&] {
        Options bad = o;
        bad.closeAfterCycle = 7;
        window.setOptions(bad);
    }());
}

void WindowTest::savedOptionsDuringACycleAreTheTemplates() {
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FrmMain window(transfer, dialogs);
    Options o;
    o.outputFile = "/books/newsMMDD.pkg";
    window.setOptions(o);
    window.beginCycle();
    window.cycleRunning("09.03.2024", "/books/news0309.pkg");
    QCOMPARE(window.options().bookTitle, std::string("DD.MM.YYYY"));
    QCOMPARE(window.options().outputFile, std::string("/books/newsMMDD.pkg"));
    window.cycleFinished(CycleResult::Built);
    QCOMPARE(window.options().bookTitle, std::string("DD.MM.YYYY"));
}

void WindowTest::aboutBoxShowsCaptionAndNotices() {
    FrmAbout about(QIcon(), QStringLiteral("Brindlemark 1.2"));
    QCOMPARE(about.windowTitle(), QStringLiteral("About ZARN"));
    QCOMPARE(child<QLabel>(about, "captionLabel")->text(), QStringLiteral("Brindlemark 1.2"));
    QVERIFY(!child<QLabel>(about, "legalNoticeLabel")->text().isEmpty());
    QVERIFY(child<QLabel>(about, "freeNoticeLabel")->text().contains("free"));
    QVERIFY(child<QLabel>(about, "contactLabel")->text().contains("/ZARN/"));
    QVERIFY(child<QLabel>(about, "converterNoteLabel")->text().contains("Paperback 2.0"));
    QVERIFY(child<QLabel>(about, "converterNoteLabel")->text().contains("not affiliated"));
    child<QLabel>(about, "iconLabel");
    auto* ok = child<QPushButton>(about, "okButton");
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
        caption = child<QLabel>(*about, "captionLabel")->text();
        child<QPushButton>(*about, "okButton")->click();
    });
    child<QPushButton>(window, "aboutButton")->click();
    QVERIFY(modal);
    QCOMPARE(caption, QStringLiteral("Brindlemark 1.2"));
    // Each opening builds the box anew; none is kept.
    QVERIFY(window.findChildren<FrmAbout*>().isEmpty());
}

QTEST_MAIN(WindowTest)
#include "test_ui_window.moc"
