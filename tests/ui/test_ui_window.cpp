// The main window as a view of the controller's state: its controls and
// captions, the run's articles as a table through a cycle, the typed Output
// File, error reports, the proxy toggle, the book's actions and the About box.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

#include "program_harness.h"
#include "ui/about_box.h"
#include "ui/main_window_actions.h"

using namespace bm;
using namespace bm::test;

namespace {

// Reads one cell as text under the given role. An out-of-range row or column gives an invalid
// index, whose data converts to an empty string.
QString cell(const QAbstractItemModel& model, int row, int column, int role = Qt::DisplayRole) {
    return model.index(row, column).data(role).toString();
}

const std::string kFailing = "http://news.example/a2.html";

// writeOneSite with a second article, whose server refuses it.
void writeTwoArticles(Harness& h) {
    // Starts from writeOneSite's site, then gives kIndex a page linking two articles. The transfer
    // is told to fail kFailing with code 7 and a connection message, which the failed row must
    // carry.
    h.writeOneSite();
    h.transfer.page(kIndex,
                    "<html><title>Harbour</title><a href=\"a1.html\">Ferry</a>"
                    "<a href=\"a2.html\">Pier</a></html>");
    h.transfer.fail(kFailing, 7, "Couldn't connect to server");
}

}  // namespace

// Each slot builds its own Harness and data folder, so no state carries from one test to the next.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void controlsHaveTheirCaptions_data();
    void controlsHaveTheirCaptions();
    void captionFollowsTheWindowState();
    void articlesTableFollowsACycle();
    void aTypedOutputFileIsTheBooksPath();
    void afterABuildTheBookCanBeOpened();
    void errorReportsShowABoxOnlyWithErrorDialogs();
    void proxyToggleHandsTheServerToTheTransfer();
    void progressBarShowsOnlyDuringACycle();
    void aboutBoxShowsCaptionAndNotices();
    void aboutButtonOpensTheAboutBoxModally();
    void eachCommandHasOnePlaceAmongTheButtons();
    void settingsIconComesFromTheProgramsResources();
};

// Each row names a widget by object name and gives its expected text at start-up. The Book Title
// box holds a date pattern, and the status line holds the idle status.
void WindowTest::controlsHaveTheirCaptions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    const auto row = [](const char* name, const char* caption) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption);
    };
    row("bookTitleLabel", "Book Title:");
    row("bookTitleEdit", "DD.MM.YYYY");
    row("outputFileLabel", "Output File:");
    row("browseOutputButton", "Browse");
    row("converterLabel", "Location of Paperback:");
    row("browseConverterButton", "Browse");
    row("closeAfterCycleBox", "Close after cycle");
    row("showErrorDialogsBox", "Show error dialogs");
    row("proxyBox", "Proxy:");
    row("saveOptionsButton", "Save Options");
    row("settingsButton", "Settings...");
    row("startButton", "Start");
    row("stopButton", "Stop");
    row("pickMyNewsButton", "Pick My News");
    row("checkForUpdateButton", "Check for Update");
    row("aboutButton", "About ZARN...");
    row("sectionsLabel", "Sections left to download");
    row("documentsLabel", "Documents left to download");
    row("statusLine", "Not connected.");
}

// The text comes from whichever of QLineEdit, QLabel or QAbstractButton the control is. A control
// of none of these leaves shown empty, so the compare fails.
void WindowTest::controlsHaveTheirCaptions() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    Harness h;
    h.home.write("options.dat", optionsDat({}));
    QVERIFY(h.startUp({}));
    QWidget* control = child(h.window(), name.toLatin1().constData());
    QString shown;
    if (auto* box = qobject_cast<QLineEdit*>(control)) shown = box->text();
    if (auto* label = qobject_cast<QLabel*>(control)) shown = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) shown = button->text();
    QCOMPARE(shown, caption);
}

// The title depends on the window state: "ZARN 1.2" while minimized, "Brindlemark 1.2" otherwise.
// It switches back when the window is restored.
void WindowTest::captionFollowsTheWindowState() {
    Harness h;
    h.home.write("options.dat", optionsDat({}));
    QVERIFY(h.startUp({}));
    QCOMPARE(h.window().windowTitle(), QStringLiteral("Brindlemark 1.2"));
    h.window().showMinimized();
    QCOMPARE(h.window().windowTitle(), QStringLiteral("ZARN 1.2"));
    h.window().showNormal();
    QCOMPARE(h.window().windowTitle(), QStringLiteral("Brindlemark 1.2"));
}

void WindowTest::articlesTableFollowsACycle() {
    Harness h;
    writeTwoArticles(h);
    QVERIFY(h.startUp({}));
    auto* table = h.control<QTableView>("articlesTable");
    const QAbstractItemModel& articles = *table->model();
    // Fetches held: the index read, the articles wait or are under way.
    h.holdFetches = true;
    h.click("startButton");
    QVERIFY(h.transfer.deliverNext());  // the index
    // Both rows appear once the index is read, before either article arrives. Column 1 holds the
    // site title, column 2 the address and column 3 "fetching".
    QVERIFY(h.runUntil([&] { return articles.rowCount() == 2; }));
    QCOMPARE(cell(articles, 0, 1), QStringLiteral("Harbour"));
    // The address until the title is known.
    QCOMPARE(cell(articles, 0, 2), QString::fromStdString(kArticle));
    QCOMPARE(cell(articles, 0, 3), QStringLiteral("fetching"));
    h.holdFetches = false;
    QVERIFY(h.finishCycle());

    QCOMPARE(articles.rowCount(), 2);
    // After the cycle, column 0 numbers rows from 1 and column 2 switches from the address to the
    // article title. Column 4 is filled.
    QCOMPARE(cell(articles, 0, 0), QStringLiteral("1"));
    QCOMPARE(cell(articles, 0, 2), QStringLiteral("Ferry"));
    QCOMPARE(cell(articles, 0, 3), QStringLiteral("done"));
    QVERIFY(!cell(articles, 0, 4).isEmpty());  // the text's size
    // A failed article says why, in the row and as its tooltip.
    const QString failed = cell(articles, 1, 3);
    QVERIFY2(failed.startsWith(QStringLiteral("failed: ")), qPrintable(failed));
    QVERIFY2(failed.contains(QStringLiteral("Couldn't connect")), qPrintable(failed));
    // The tooltip is the status without its 8-character "failed: " prefix, which leaves only the
    // reason.
    QCOMPARE(cell(articles, 1, 3, Qt::ToolTipRole), failed.mid(8));
    // The run's sites, each with what became of its index.
    const QAbstractItemModel& sites = *h.control<QTreeView>("sectionsList")->model();
    QCOMPARE(sites.rowCount(), 1);
    QCOMPARE(cell(sites, 0, 0), QStringLiteral("Harbour"));
    QVERIFY2(cell(sites, 0, 1).startsWith(QStringLiteral("index read")),
             qPrintable(cell(sites, 0, 1)));

    // A double click opens the article in the browser.
    const QPoint first = table->visualRect(table->model()->index(0, 2)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, first);
    QCOMPARE(h.dialogs.opened, QList<QUrl>{QUrl(QString::fromStdString(kArticle))});
}

void WindowTest::aTypedOutputFileIsTheBooksPath() {
    Harness h;
    h.writeOneSite();
    QVERIFY(h.startUp({}));
    // Creates the folder so the typed path points into an existing directory.
    QVERIFY(QDir(QString::fromStdString(h.home.path())).mkdir(QStringLiteral("typed")));
    // Typed, not browsed: the folder of the last Browse is not where it goes.
    h.setText("outputFileEdit", h.home.file("typed/newsMMDD.pkg"));
    h.click("startButton");
    QVERIFY(h.finishCycle());
    QCOMPARE(h.controller->lastCycleResult(), std::optional(CycleResult::Built));
    // The expected path shows MMDD in the typed name replaced by the run's month and day:
    // "newsMMDD.pkg" becomes "news0309.pkg".
    QCOMPARE(h.builder.jobs.at(0).packagePath, h.home.file("typed/news0309.pkg"));
    // "Save Options" writes lines 8, 10 and 11 from the same box.
    h.click("saveOptionsButton");
    QFile file(QString::fromStdString(h.home.file("options.dat")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.value(7).trimmed().toStdString(), h.home.file("typed/newsMMDD.pkg"));
    QCOMPARE(lines.value(9).trimmed().toStdString(), h.home.path() + "/typed/");
    QCOMPARE(lines.value(10).trimmed().toStdString(), std::string("newsMMDD.pkg"));
}

void WindowTest::afterABuildTheBookCanBeOpened() {
    Harness h;
    h.writeOneSite();
    QVERIFY(h.startUp({}));
    const MainWindowActions& actions = h.window().actions();
    // Both actions stay disabled until a cycle has built a book.
    QVERIFY(!actions.openBook->isEnabled());
    QVERIFY(!actions.openOutputFolder->isEnabled());
    h.click("startButton");
    QVERIFY(h.finishCycle());
    QVERIFY(actions.openBook->isEnabled());
    QVERIFY(actions.openOutputFolder->isEnabled());
    const std::string book = h.builder.jobs.at(0).packagePath;
    // The status names the built book's path.
    QVERIFY2(h.state().status().find(book) != std::string::npos, h.state().status().c_str());
    actions.openBook->trigger();
    actions.openOutputFolder->trigger();
    // Open Book opens the package file and Open Output Folder opens the data folder, in that
    // order, both as local-file URLs.
    QCOMPARE(h.dialogs.opened,
             (QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(book)),
                          QUrl::fromLocalFile(QString::fromStdString(h.home.path()))}));
}

void WindowTest::errorReportsShowABoxOnlyWithErrorDialogs() {
    Harness h;
    h.writeOneSite();
    // An empty user.txt leaves no sites chosen, so Start fails at once with that status.
    h.home.write("user.txt", "");
    QVERIFY(h.startUp({}));
    h.click("startButton");
    // With error dialogs off, the failure shows only in the status and its label. Ticking the box
    // makes the same failure also raise one exclamation box.
    QVERIFY(h.dialogs.messages.isEmpty());
    QCOMPARE(h.state().status(), std::string("No download sites chosen."));
    QCOMPARE(h.control<QLabel>("statusLine")->text(), QStringLiteral("No download sites chosen."));
    h.setTicked("showErrorDialogsBox", true);
    h.click("startButton");
    QCOMPARE(h.dialogs.messages.size(), 1);
    QCOMPARE(h.dialogs.messages[0].icon, MessageIcon::Exclamation);
    QCOMPARE(h.state().status(), std::string("No download sites chosen."));
}

void WindowTest::proxyToggleHandsTheServerToTheTransfer() {
    Harness h;
    h.home.write("options.dat", optionsDat({}));
    QVERIFY(h.startUp({}));
    // proxyEdit is enabled only while "Proxy:" is ticked.
    QVERIFY(!h.control("proxyEdit")->isEnabled());
    h.setTicked("proxyBox", true);
    QVERIFY(h.control("proxyEdit")->isEnabled());
    h.setText("proxyEdit", "127.0.0.1:3128");
    // The typed server reaches the transfer through a fresh tick. The transfer's proxy name and
    // access mode are read only after that.
    h.setTicked("proxyBox", false);
    h.setTicked("proxyBox", true);
    QCOMPARE(h.transfer.proxyName(), std::string("127.0.0.1:3128"));
    // The transfer reads 2 while ticked and 0 after unticking; the test compares these raw values.
    QCOMPARE(h.transfer.accessMode(), 2);
    h.setTicked("proxyBox", false);
    QCOMPARE(h.transfer.accessMode(), 0);
    QVERIFY(!h.control("proxyEdit")->isEnabled());
}

void WindowTest::progressBarShowsOnlyDuringACycle() {
    Harness h;
    writeTwoArticles(h);
    QVERIFY(h.startUp({}));
    auto* bar = h.control<QProgressBar>("progressBar");
    QVERIFY(!bar->isVisible());
    h.holdFetches = true;
    h.click("startButton");
    QVERIFY(h.transfer.deliverNext());  // the index
    // After the index and one of two articles, the bar's maximum is 2 and its value is 1.
    QVERIFY(h.transfer.deliverNext());  // the first article
    QVERIFY(h.runUntil([&] { return bar->isVisible(); }));
    QCOMPARE(bar->maximum(), 2);
    QCOMPARE(bar->value(), 1);
    h.holdFetches = false;
    QVERIFY(h.finishCycle());
    QVERIFY(!bar->isVisible());
}

void WindowTest::aboutBoxShowsCaptionAndNotices() {
    // Built directly, without a Harness. The caption passed in appears verbatim in captionLabel,
    // while the window title stays fixed.
    FrmAbout about(QIcon(), QStringLiteral("Brindlemark 1.2"));
    QCOMPARE(about.windowTitle(), QStringLiteral("About ZARN"));
    QCOMPARE(child<QLabel>(about, "captionLabel")->text(), QStringLiteral("Brindlemark 1.2"));
    QVERIFY(!child<QLabel>(about, "legalNoticeLabel")->text().isEmpty());
    QVERIFY(child<QLabel>(about, "freeNoticeLabel")->text().contains("free"));
    QVERIFY(child<QLabel>(about, "contactLabel")->text().contains("/ZARN/"));
    QVERIFY(child<QLabel>(about, "converterNoteLabel")->text().contains("Paperback 2.0"));
    QVERIFY(child<QLabel>(about, "converterNoteLabel")->text().contains("not affiliated"));
    // Looked up for its presence alone; its picture is not compared.
    child<QLabel>(about, "iconLabel");
    auto* ok = child<QPushButton>(about, "okButton");
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
    QVERIFY(!(about.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(about.windowFlags() & Qt::WindowMinimizeButtonHint));
}

void WindowTest::aboutButtonOpensTheAboutBoxModally() {
    Harness h;
    h.home.write("options.dat", optionsDat({}));
    QVERIFY(h.startUp({}));
    QString caption;
    bool modal = false;
    // The box is modal, so the click below waits inside its event loop. This zero-delay timer runs
    // within that loop, reads the box and presses OK to end it. If no box is found it returns
    // early, and modal stays false.
    QTimer::singleShot(0, &h.window(), [&] {
        auto* about = h.window().findChild<FrmAbout*>();
        if (!about) return;
        modal = about->isModal();
        caption = child<QLabel>(*about, "captionLabel")->text();
        child<QPushButton>(*about, "okButton")->click();
    });
    h.click("aboutButton");
    QVERIFY(modal);
    QCOMPARE(caption, QStringLiteral("Brindlemark 1.2"));
    // Each opening builds the box anew; none is kept.
    QVERIFY(h.window().findChildren<FrmAbout*>().isEmpty());
}

namespace {

// A command's words as a button or an action shows them: no mnemonic, no
// trailing dots.
QString commandWords(QString text) {
    // For example, "&Settings..." becomes "Settings"; surrounding spaces are trimmed after the
    // dots go.
    text.remove(QLatin1Char('&'));
    while (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text.trimmed();
}

}  // namespace

void WindowTest::eachCommandHasOnePlaceAmongTheButtons() {
    Harness h;
    h.home.write("options.dat", optionsDat({}));
    QVERIFY(h.startUp({}));
    auto* toolBar = child<QToolBar>(h.window(), "toolBar");
    QStringList places;
    // Separators carry no command and are skipped. At least one real action must be on the
    // toolbar.
    for (QAction* action : toolBar->actions())
        if (!action->isSeparator()) places << commandWords(action->text());
    QVERIFY(!places.isEmpty());
    // Buttons in the central widget join the toolbar's commands. A command shown both as a button
    // and as an action would count twice and fail.
    for (QPushButton* button : h.window().centralWidget()->findChildren<QPushButton*>())
        places << commandWords(button->text());
    // The two Browse buttons are of two boxes; every command is once.
    places.removeAll(QStringLiteral("Browse"));
    for (const QString& place : places) QCOMPARE(places.count(place), 1);
    // The book and the catalogue's files, which the form lacks, are there.
    const MainWindowActions& a = h.window().actions();
    // These four actions must appear on the toolbar itself.
    for (QAction* action : {a.openBook, a.openOutputFolder, a.importOpml, a.exportOpml})
        QVERIFY2(toolBar->actions().contains(action), qPrintable(action->text()));
}

void WindowTest::settingsIconComesFromTheProgramsResources() {
    Harness h;
    h.home.write("options.dat", optionsDat({}));
    QVERIFY(h.startUp({}));
    const QIcon shown = h.window().actions().settings->icon();
    const QString resource = QString::fromLatin1(MainWindowActions::kSettingsIcon);
    QVERIFY(resource.startsWith(QStringLiteral(":/")));
    // A null image means the ":/" resource did not load.
    const QImage drawn(resource);
    QVERIFY(!drawn.isNull());
    const QSize size = drawn.size();
    // Both sides are drawn at the resource's own size and converted to one pixel format. Only the
    // pixels decide the compare, not scaling or format.
    QCOMPARE(shown.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // Not the style's information icon it once borrowed.
    const QIcon information = h.window().style()->standardIcon(QStyle::SP_FileDialogInfoView);
    QVERIFY(shown.pixmap(size).toImage() != information.pixmap(size).toImage());
}

QTEST_MAIN(WindowTest)
#include "test_ui_window.moc"
