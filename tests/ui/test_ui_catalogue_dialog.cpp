// "My News Settings" as the user meets it: the catalogue as a table, its
// filter box, and the edits the controller refuses, each with its message.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program_harness.h"
#include "ui/catalogue_dialog.h"
#include "ui/catalogue_table_model.h"

using namespace bm;
using namespace bm::test;

namespace {

// Three sites as news.txt stores them, three CR LF lines each: name, index address, mask. Tide
// Tables has an empty mask, so the text ends in two CR LF pairs.
const std::string kCatalogue =
    "Harbour Post\r\nhttp://harbour.example/index.html\r\nhttp://harbour.example/YYYY/MM/DD/\r\n"
    "Valley Courier\r\nhttp://valley.example/news.html\r\nhttp://valley.example/YYYYMMDD/\r\n"
    "Tide Tables\r\nhttp://tides.example/feed.xml\r\n\r\n";

// The whole file is read in binary, so CR LF pairs are compared as written; a missing file gives
// an empty string.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The box is cleared first, then typed key by key, so its edit signals fire as they would for a
// user; an empty string only clears it.
void typeText(QLineEdit* box, const std::string& text) {
    box->clear();
    QTest::keyClicks(box, QString::fromStdString(text));
}

// The table's rows as shown, one "name|index|mask" a row.
std::vector<std::string> shownRows(CatalogueDialog& dialog) {
    // The view's own model is read, so the rows are the ones the filter box leaves showing.
    const QAbstractItemModel& model = *child<QTableView>(dialog, "catalogueTable")->model();
    std::vector<std::string> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        std::string line;
        for (int column = 0; column < model.columnCount(); ++column) {
            if (column > 0) line += '|';
            line += model.index(row, column).data().toString().toStdString();
        }
        rows.push_back(line);
    }
    return rows;
}

// A started program over the three sites above, and the dialog over it.
struct CatalogueRig {
    // Only Harbour Post is queued, and options.dat holds the defaults. The dialog is parented to
    // the window, so startUp must have shown one.
    CatalogueRig() {
        h.home.write("news.txt", kCatalogue);
        h.home.write("user.txt", "Harbour Post\r\n");
        h.home.write("options.dat", optionsDat({}));
        // qFatal stops the whole run, since no case here can go on without a started program.
        if (!h.startUp({})) qFatal("the program did not start");
        dialog = std::make_unique<CatalogueDialog>(*h.controller, &h.window());
    }

    Harness h;
    // Declared after h, so the dialog is destroyed first, before the controller and window it was
    // built over.
    std::unique_ptr<CatalogueDialog> dialog;
};

}  // namespace

class CatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void tableShowsEverySiteWhole();
    void filterBoxKeepsTheMatchingRows();
    void refusedNewSitesAreToldAndLeaveTheCatalogue();
    void refusedCellEditKeepsTheCell();
    void okWritesTheAcceptedSite();
    void findFillsTheBoxesFromTheProposalChosen();
    void findThatFindsNothingSaysWhatToDo();
    void closingTheDialogEndsTheFind();
};

// Every site appears with all three columns, in file order, and the index column carries the
// header the user sees.
void CatalogueTest::tableShowsEverySiteWhole() {
    CatalogueRig rig;
    const std::vector<std::string> expected{
        "Harbour Post|http://harbour.example/index.html|http://harbour.example/YYYY/MM/DD/",
        "Valley Courier|http://valley.example/news.html|http://valley.example/YYYYMMDD/",
        "Tide Tables|http://tides.example/feed.xml|"};
    QCOMPARE(shownRows(*rig.dialog), expected);
    const QAbstractItemModel& model = *child<QTableView>(*rig.dialog, "catalogueTable")->model();
    QCOMPARE(model.headerData(CatalogueTableModel::IndexUrlColumn, Qt::Horizontal).toString(),
             QStringLiteral("Site Index URL"));
}

// One rig serves every case, so each typed filter replaces the last one. The final empty case
// shows that clearing the box brings every row back.
void CatalogueTest::filterBoxKeepsTheMatchingRows() {
    CatalogueRig rig;
    QLineEdit* filter = child<QLineEdit>(*rig.dialog, "filterEdit");
    struct Case {
        std::string typed;
        std::vector<std::string> names;
    };
    // "example" is in every address, so it matches all three sites; "nowhere" matches none.
    const std::vector<Case> cases{
        {"valley", {"Valley Courier"}},  // a name, in any letter case
        {"feed.xml", {"Tide Tables"}},   // an index address
        {"YYYY/MM", {"Harbour Post"}},   // a mask
        {"example", {"Harbour Post", "Valley Courier", "Tide Tables"}},
        {"nowhere", {}},
        {"", {"Harbour Post", "Valley Courier", "Tide Tables"}},
    };
    for (const Case& c : cases) {
        typeText(filter, c.typed);
        std::vector<std::string> names;
        for (const std::string& row : shownRows(*rig.dialog))
            names.push_back(row.substr(0, row.find('|')));
        // The typed text labels the failing case.
        QVERIFY2(names == c.names, c.typed.c_str());
    }
}

// Each case gets a fresh rig, since an accepted site changes the draft the next case would see.
void CatalogueTest::refusedNewSitesAreToldAndLeaveTheCatalogue() {
    struct Case {
        const char* what;
        SiteEntry site;
        QString message;  // "" when the site is taken
    };
    const std::vector<Case> cases{
        {"an index address that is no web address",
         {"Ferry News", "ftp://ferry.example/", "http://ferry.example/YYYY/"},
         QStringLiteral("The site index URL must be an http or https address.")},
        {"no mask for a page that is no feed",
         {"Ferry News", "http://ferry.example/front.html", ""},
         QStringLiteral("You must supply a news mask.")},
        {"a name the catalogue holds",
         {"Valley Courier", "http://other.example/", "http://other.example/YYYY/"},
         QStringLiteral("Valley Courier is already in use.")},
        {"a feed needs no mask", {"Ferry Feed", "http://ferry.example/rss/", ""}, QString()},
    };
    for (const Case& c : cases) {
        CatalogueRig rig;
        CatalogueDialog& dialog = *rig.dialog;
        // Messages left from start-up are cleared, so only those from the Add click are counted.
        rig.h.dialogs.messages.clear();
        typeText(child<QLineEdit>(dialog, "siteNameEdit"), c.site.name);
        typeText(child<QLineEdit>(dialog, "indexUrlEdit"), c.site.indexUrl);
        typeText(child<QLineEdit>(dialog, "newsMaskEdit"), c.site.newsMask);
        child<QPushButton>(dialog, "addSiteButton")->click();
        // The controller's draft of the catalogue: three rows before Add, four once a site is
        // taken. After OK it is gone (see okWritesTheAcceptedSite).
        const std::vector<SiteEntry>& draft = rig.h.state().catalogueDraft()->rows;
        // The feed case expects no message, so it checks the taken site instead: four rows, the
        // new site selected, and the boxes emptied.
        if (c.message.isEmpty()) {
            QVERIFY2(rig.h.dialogs.messages.isEmpty(), c.what);
            QCOMPARE(draft.size(), std::size_t(4));
            QCOMPARE(dialog.selectedSite(), c.site.name);
            // The boxes are cleared for the next site.
            QVERIFY(child<QLineEdit>(dialog, "siteNameEdit")->text().isEmpty());
            continue;
        }
        // Each refused site raises exactly one message and leaves the three rows as they were.
        QCOMPARE(rig.h.dialogs.messages.size(), 1);
        QVERIFY2(rig.h.dialogs.messages[0].text == c.message, c.what);
        QVERIFY2(draft.size() == 3, c.what);
        // What was typed stays, to be put right.
        QCOMPARE(child<QLineEdit>(dialog, "siteNameEdit")->text().toStdString(), c.site.name);
    }
}

// Edits go straight to the table's model, as a cell editor would commit them; setData returns
// false for each refusal.
void CatalogueTest::refusedCellEditKeepsTheCell() {
    struct Case {
        int column;
        std::string typed;
        QString message;
    };
    const std::vector<Case> cases{
        {CatalogueTableModel::IndexUrlColumn, "harbour.example/index.html",
         QStringLiteral("The site index URL must be an http or https address.")},
        {CatalogueTableModel::NewsMaskColumn, "", QStringLiteral("You must supply a news mask.")},
        {CatalogueTableModel::NameColumn, "Tide Tables",
         QStringLiteral("Tide Tables is already in use.")},
    };
    for (const Case& c : cases) {
        CatalogueRig rig;
        QAbstractItemModel& model = *child<QTableView>(*rig.dialog, "catalogueTable")->model();
        rig.h.dialogs.messages.clear();
        // Row 0 is Harbour Post. Naming it Tide Tables collides with row 2, and an index with no
        // http scheme fails the address check.
        const QModelIndex cell = model.index(0, c.column);
        const QString before = cell.data().toString();
        QVERIFY(!model.setData(cell, QString::fromStdString(c.typed), Qt::EditRole));
        QCOMPARE(rig.h.dialogs.messages.size(), 1);
        QCOMPARE(rig.h.dialogs.messages[0].text, c.message);
        // The cell is read again after the refusal and still shows its old text.
        QCOMPARE(model.index(0, c.column).data().toString(), before);
    }
}

// OK writes news.txt as the three stored sites, unchanged, followed by the new one in the same
// three-line form, and ends the draft.
void CatalogueTest::okWritesTheAcceptedSite() {
    CatalogueRig rig;
    CatalogueDialog& dialog = *rig.dialog;
    typeText(child<QLineEdit>(dialog, "siteNameEdit"), "Ferry News");
    typeText(child<QLineEdit>(dialog, "indexUrlEdit"), "http://ferry.example/");
    typeText(child<QLineEdit>(dialog, "newsMaskEdit"), "http://ferry.example/YYYY/");
    child<QPushButton>(dialog, "addSiteButton")->click();
    child<QPushButton>(dialog, "okButton")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!rig.h.state().catalogueDraft());
    QCOMPARE(fileBytes(rig.h.home.file("news.txt")),
             kCatalogue + "Ferry News\r\nhttp://ferry.example/\r\nhttp://ferry.example/YYYY/\r\n");
}

namespace {

// The harness's day is 2024-03-09: a feed the page declares, and links of
// that day for a mask.
const std::string kFerryPage =
    "<html><head><title>Ferry News | Home</title>"
    "<meta property=\"og:site_name\" content=\"Ferry News\">"
    "<link rel=\"alternate\" type=\"application/rss+xml\" href=\"/feed.xml\"></head><body>"
    "<a href=\"/2024/03/09/a.html\">Tide turns</a><a href=\"/2024/03/09/b.html\">Quay opens</a>"
    "<a href=\"/2024/03/09/c.html\">Gulls return</a><a href=\"/2024/03/09/d.html\">Pier</a>"
    "</body></html>";
const std::string kFerryFeed =
    "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>F</title>"
    "<item><title>Timetable</title><link>http://ferry.example/t.html</link></item>"
    "</channel></rss>";

QListWidget* proposals(CatalogueDialog& dialog) {
    return child<QListWidget>(dialog, "proposalList");
}

}  // namespace

// Find fetches the typed index and offers proposals: the declared feed with its one item, and a
// mask built from the four links dated 2024/03/09, the day of the harness's clock.
void CatalogueTest::findFillsTheBoxesFromTheProposalChosen() {
    CatalogueRig rig;
    CatalogueDialog& dialog = *rig.dialog;
    rig.h.transfer.page("http://ferry.example/", kFerryPage);
    rig.h.transfer.page("http://ferry.example/feed.xml", kFerryFeed, "application/rss+xml");
    typeText(child<QLineEdit>(dialog, "indexUrlEdit"), "http://ferry.example/");
    // Fetches are held so Find can be caught under way; the button stays disabled until discovery
    // ends.
    rig.h.holdFetches = true;
    child<QPushButton>(dialog, "findButton")->click();
    // Under way: the dialog answers, Find waits its turn.
    QVERIFY(!child<QPushButton>(dialog, "findButton")->isEnabled());
    rig.h.holdFetches = false;
    QVERIFY(rig.h.runUntil([&] { return !rig.h.state().discoveryRunning(); }));
    QVERIFY(child<QPushButton>(dialog, "findButton")->isEnabled());
    QListWidget* list = proposals(dialog);
    // There are two proposals, with the feed first. The feed has one item; the page has four dated
    // links, and the first three titles are checked.
    QCOMPARE(list->count(), 2);
    QVERIFY2(list->item(0)->text().startsWith(
                 "RSS feed, 1 article today: http://ferry.example/feed.xml\n   Timetable"),
             qPrintable(list->item(0)->text()));
    QVERIFY2(list->item(1)->text().startsWith(
                 "news mask, 4 articles today: http://ferry.example/ with the mask "
                 "http://ferry.example/YYYY/MM/DD/\n   Tide turns\n   Quay opens\n   Gulls return"),
             qPrintable(list->item(1)->text()));
    // Choosing the mask proposal fills all three boxes, including the name Ferry News, so Add and
    // OK can follow with nothing typed.
    list->setCurrentRow(1);
    QCOMPARE(child<QLineEdit>(dialog, "indexUrlEdit")->text(),
             QStringLiteral("http://ferry.example/"));
    QCOMPARE(child<QLineEdit>(dialog, "newsMaskEdit")->text(),
             QStringLiteral("http://ferry.example/YYYY/MM/DD/"));
    QCOMPARE(child<QLineEdit>(dialog, "siteNameEdit")->text(), QStringLiteral("Ferry News"));
    child<QPushButton>(dialog, "addSiteButton")->click();
    child<QPushButton>(dialog, "okButton")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(
        fileBytes(rig.h.home.file("news.txt")),
        kCatalogue + "Ferry News\r\nhttp://ferry.example/\r\nhttp://ferry.example/YYYY/MM/DD/\r\n");
}

// A page with neither a feed nor dated links yields one proposal that cannot be chosen. It holds a
// message and the command line to try next.
void CatalogueTest::findThatFindsNothingSaysWhatToDo() {
    CatalogueRig rig;
    CatalogueDialog& dialog = *rig.dialog;
    rig.h.transfer.page("http://bare.example/", "<html><title>Bare</title><p>nothing</p></html>");
    typeText(child<QLineEdit>(dialog, "siteNameEdit"), "Mine");
    typeText(child<QLineEdit>(dialog, "indexUrlEdit"), "http://bare.example/");
    // Fetches are not held, so runUntil delivers the page.
    child<QPushButton>(dialog, "findButton")->click();
    QVERIFY(rig.h.runUntil([&] { return !rig.h.state().discoveryRunning(); }));
    QListWidget* list = proposals(dialog);
    QCOMPARE(list->count(), 1);
    const QString text = list->item(0)->text();
    QVERIFY2(text.contains("Nothing a cycle could read was found at http://bare.example/"),
             qPrintable(text));
    QVERIFY2(text.contains("brindlemark --links http://bare.example/"), qPrintable(text));
    // The item cannot be selected, so it can never overwrite the boxes.
    QVERIFY(!(list->item(0)->flags() & Qt::ItemIsSelectable));
    // The boxes keep what was typed.
    QCOMPARE(child<QLineEdit>(dialog, "siteNameEdit")->text(), QStringLiteral("Mine"));
}

// Cancel ends a running discovery and cancels its request.
void CatalogueTest::closingTheDialogEndsTheFind() {
    CatalogueRig rig;
    // The stalled address never answers, so discovery is still running when Cancel is clicked.
    rig.h.transfer.stall("http://slow.example/");
    typeText(child<QLineEdit>(*rig.dialog, "indexUrlEdit"), "http://slow.example/");
    child<QPushButton>(*rig.dialog, "findButton")->click();
    QVERIFY(rig.h.state().discoveryRunning());
    child<QPushButton>(*rig.dialog, "cancelButton")->click();
    // This is checked without running the event loop, so Cancel must end discovery before the
    // click returns.
    QVERIFY(!rig.h.state().discoveryRunning());
    QCOMPARE(rig.h.transfer.cancelled, std::vector<std::string>{"http://slow.example/"});
}

// QTEST_MAIN builds the application object the widgets need and runs each private slot as a test.
QTEST_MAIN(CatalogueTest)
#include "test_ui_catalogue_dialog.moc"
