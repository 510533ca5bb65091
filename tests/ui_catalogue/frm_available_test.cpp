/*
 * Drives the catalogue dialog with real mouse and key events, then checks its widgets, the
 * messages the FakeDialogs recorded, the SiteCatalogue and MemoryParseList, and the files in a
 * temporary folder. init builds a fresh folder and a fresh set of objects for every test, and
 * cleanup destroys them afterwards, so no test sees another's changes. Controls are found by
 * object name through the small helpers, so renaming a control in the form breaks these tests
 * rather than the form. checkArrangement holds the layout rules that the size tests check before
 * and after resizing.
 */
#include "frm_available_test.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <map>

#include "settings/parse_list.h"

using bm::MessageIcon;
using bm::QueueEntry;
using Message = bm::test::FakeDialogs::Message;

namespace {

// QVERIFY inside a void helper returns only from the helper; the test is marked failed but init
// carries on. The bytes are written exactly as given, so the CRLF line ends reach the form
// unchanged.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

void FrmAvailableTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    // Three records of three lines each (name, index URL, news mask) put North, East and West in
    // catalogue rows 0, 1 and 2; user.txt queues West alone, so the queue starts as West at row 2.
    writeFile(m_dir->filePath("news.txt"),
              "North\r\nhttp://n/\r\nn/\r\nEast\r\nhttp://e/\r\ne/\r\nWest\r\nhttp://w/\r\nw/\r\n");
    writeFile(m_dir->filePath("user.txt"), "West\r\n");
    m_catalogue = std::make_unique<bm::SiteCatalogue>();
    m_toParse = std::make_unique<bm::MemoryParseList>();
    m_dialogs = std::make_unique<bm::test::FakeDialogs>();
    m_form = std::make_unique<bm::FrmAvailable>(*m_catalogue, *m_toParse, *m_dialogs,
                                                m_dir->path().toStdString());
    // formLoad runs before fillFromQueue and before show, so both of them and the first paint see
    // the catalogue already loaded from the folder.
    m_form->formLoad();
    bm::fillFromQueue(*m_toParse, *m_catalogue);
    m_form->show();
    // Clicks are placed by item geometry, which is only meaningful once the window is mapped and
    // laid out; without this wait, the first click of a test can miss its row.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

// Reverse order of creation: the form goes first, because it holds references to the catalogue,
// parse list and dialogs; the folder goes last.
void FrmAvailableTest::cleanup() {
    m_form.reset();
    m_dialogs.reset();
    m_toParse.reset();
    m_catalogue.reset();
    m_dir.reset();
}

// findChild gives null for an unknown name, and callers dereference the result at once;
// hasTheCaptionAndControlsAndShowsTheModel is the test that checks every name exists.
QListWidget* FrmAvailableTest::list(const char* name) const {
    return m_form->findChild<QListWidget*>(QLatin1String(name));
}

QPushButton* FrmAvailableTest::button(const char* name) const {
    return m_form->findChild<QPushButton*>(QLatin1String(name));
}

QLineEdit* FrmAvailableTest::box(const char* name) const {
    return m_form->findChild<QLineEdit*>(QLatin1String(name));
}

// visualItemRect is in viewport coordinates, so the click is sent to the viewport, which is where
// the list receives mouse events. The row must exist: a null item gives an empty rectangle.
void FrmAvailableTest::clickRow(const char* listName, int row) {
    QListWidget* widget = list(listName);
    const QRect where = widget->visualItemRect(widget->item(row));
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, where.center());
}

void FrmAvailableTest::doubleClickRow(const char* listName, int row) {
    QListWidget* widget = list(listName);
    const QRect where = widget->visualItemRect(widget->item(row));
    // The press of the first click, then the second, as a mouse sends them.
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, where.center());
    QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, where.center());
}

// Each box is cleared first so the text replaces what is there rather than appending to it; an
// empty string leaves the box empty. keyClicks sends real key events, so the edits react just as
// they do to typing.
void FrmAvailableTest::typeSite(const QString& name, const QString& url, const QString& mask) {
    const std::pair<const char*, QString> boxes[] = {
        {"siteNameEdit", name}, {"indexUrlEdit", url}, {"newsMaskEdit", mask}};
    for (const auto& [boxName, text] : boxes) {
        box(boxName)->clear();
        QTest::keyClicks(box(boxName), text);
    }
}

// Item texts from top to bottom, in a form QCOMPARE can print when a test fails.
QStringList FrmAvailableTest::rowsOf(const char* listName) const {
    QStringList rows;
    QListWidget* widget = list(listName);
    for (int i = 0; i < widget->count(); ++i) rows << widget->item(i)->text();
    return rows;
}

// A file that cannot be opened reads as "<missing>", so a comparison fails showing that text
// rather than an empty string.
QString FrmAvailableTest::readFile(const char* name) const {
    QFile file(m_dir->filePath(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

// processEvents delivers the resize, and activate then lays the children out at once, so
// geometries read straight afterwards belong to the new size.
void FrmAvailableTest::resizeForm(QSize size) {
    m_form->resize(size);
    QCoreApplication::processEvents();
    m_form->layout()->activate();
}

namespace {

// geometry is relative to the widget's parent, so comparing two of these rectangles assumes both
// controls share a parent.
QRect where(QWidget& form, const char* name) {
    return form.findChild<QWidget*>(QLatin1String(name))->geometry();
}

}  // namespace

// QRect::bottom is top plus height minus one, so "top > previous bottom" means no shared pixel
// row: a control at top 10 with height 20 ends at 29, and the next must start at 30 or below it.
void FrmAvailableTest::checkArrangement() {
    QWidget& form = *m_form;
    // Top to bottom as the form always was.
    const char* column[] = {"queueLabel",    "queueList",     "addToQueueButton",
                            "siteNameLabel", "siteNameEdit",  "siteNamesList",
                            "addSiteButton", "separatorLine", "okButton"};
    for (std::size_t i = 1; i < std::size(column); ++i) {
        QVERIFY2(where(form, column[i]).top() > where(form, column[i - 1]).bottom(), column[i]);
    }
    // The catalogue's three columns side by side, equally wide.
    const char* rows[][3] = {{"siteNameLabel", "indexUrlLabel", "newsMaskLabel"},
                             {"siteNameEdit", "indexUrlEdit", "newsMaskEdit"},
                             {"siteNamesList", "indexUrlsList", "newsMasksList"}};
    // The width tolerance of one pixel allows for space that does not divide by three: 301 spare
    // pixels become 100, 100 and 101.
    for (const auto& row : rows) {
        for (int i = 1; i < 3; ++i) {
            QVERIFY2(where(form, row[i]).left() > where(form, row[i - 1]).right(), row[i]);
            QCOMPARE(where(form, row[i]).top(), where(form, row[0]).top());
            QVERIFY2(std::abs(where(form, row[i]).width() - where(form, row[0]).width()) <= 1,
                     row[i]);
        }
    }
    // The queue's buttons and OK and Cancel to the right, the catalogue's to the left.
    const int right = where(form, "queueList").right();
    QCOMPARE(where(form, "removeFromQueueButton").right(), right);
    QCOMPARE(where(form, "cancelButton").right(), right);
    QCOMPARE(where(form, "newsMasksList").right(), right);
    QCOMPARE(where(form, "addSiteButton").left(), where(form, "siteNamesList").left());
    QVERIFY(where(form, "removeSiteButton").left() > where(form, "addSiteButton").right());
    QVERIFY(where(form, "okButton").right() < where(form, "cancelButton").left());
    QCOMPARE(where(form, "separatorLine").width(), where(form, "queueList").width());
}

// The queue row's UserRole holds the site's catalogue row: 2 for West.
void FrmAvailableTest::hasTheCaptionAndControlsAndShowsTheModel() {
    QCOMPARE(m_form->windowTitle(), QStringLiteral("My News Settings"));
    QVERIFY(m_form->isModal());
    QVERIFY(!(m_form->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(m_form->windowFlags() & Qt::WindowMaximizeButtonHint));
    for (const char* name : {"queueList", "siteNamesList", "indexUrlsList", "newsMasksList"})
        QVERIFY(list(name));
    for (const char* name : {"siteNameEdit", "indexUrlEdit", "newsMaskEdit"}) QVERIFY(box(name));
    const std::pair<const char*, const char*> buttons[] = {
        {"addToQueueButton", "Add Site to Queue"},
        {"removeFromQueueButton", "Remove Site from Queue"},
        {"addSiteButton", "Add Site to List"},
        {"removeSiteButton", "Remove Site from List"},
        {"okButton", "OK"},
        {"cancelButton", "Cancel"}};
    for (const auto& [name, caption] : buttons) QCOMPARE(button(name)->text(), QString(caption));
    QVERIFY(button("okButton")->isDefault());
    QVERIFY(m_form->findChild<QWidget*>(QStringLiteral("separatorLine")));
    QCOMPARE(rowsOf("queueList"), QStringList{"West"});
    QCOMPARE(list("queueList")->item(0)->data(Qt::UserRole).toInt(), 2);
    QCOMPARE(rowsOf("siteNamesList"), (QStringList{"North", "East", "West"}));
    QCOMPARE(rowsOf("indexUrlsList"), (QStringList{"http://n/", "http://e/", "http://w/"}));
    QCOMPARE(rowsOf("newsMasksList"), (QStringList{"n/", "e/", "w/"}));
}

// 480 by 410 is the starting size; a smaller minimum and an unbounded maximum let the dialog
// shrink and grow.
void FrmAvailableTest::growsWithTheDialogButtonsKeepTheirSize() {
    QCOMPARE(m_form->size(), QSize(480, 410));
    QVERIFY(m_form->minimumSize().width() < 480 && m_form->minimumSize().height() < 410);
    QCOMPARE(m_form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    checkArrangement();
    std::map<QString, QSize> before;
    // Sizes are keyed by object name, so only named controls can be looked up afterwards.
    for (QWidget* control : m_form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        before[control->objectName()] = control->size();

    // Growing by 240 by 190 must give each list more than 60 extra pixels of width and 40 of
    // height, and each box more than 60 of width, while every button keeps its exact size.
    resizeForm({720, 600});
    QCOMPARE(m_form->size(), QSize(720, 600));
    for (const char* name : {"queueList", "siteNamesList", "indexUrlsList", "newsMasksList"}) {
        QVERIFY2(list(name)->width() > before[name].width() + 60, name);
        QVERIFY2(list(name)->height() > before[name].height() + 40, name);
    }
    for (const char* name : {"siteNameEdit", "indexUrlEdit", "newsMaskEdit"})
        QVERIFY2(box(name)->width() > before[name].width() + 60, name);
    for (QPushButton* b : m_form->findChildren<QPushButton*>())
        QCOMPARE(b->size(), before[b->objectName()]);
    checkArrangement();
}

void FrmAvailableTest::nothingOverlapsAtTheMinimumSize() {
    // 100 by 100 is below the minimum, so the resize stops at the minimum size, which the next
    // line checks.
    resizeForm({100, 100});
    QCOMPARE(m_form->size(), m_form->minimumSize());
    std::map<QString, QRect> places;
    for (QWidget* control : m_form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        places[control->objectName()] = control->geometry();
    // Each pair is tested once, because the inner loop starts just after the outer one; each
    // control must also lie wholly inside the form.
    for (auto a = places.begin(); a != places.end(); ++a) {
        QVERIFY2(m_form->rect().contains(a->second), qPrintable(a->first));
        for (auto b = std::next(a); b != places.end(); ++b)
            QVERIFY2(!a->second.intersects(b->second), qPrintable(a->first + " " + b->first));
    }
    // A label or button narrower than its size hint would clip its text; each list must still show
    // at least three lines of the form's font.
    for (QLabel* label : m_form->findChildren<QLabel*>())
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
    for (QPushButton* b : m_form->findChildren<QPushButton*>())
        QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->objectName()));
    for (const char* name : {"queueList", "siteNamesList"})
        QVERIFY2(list(name)->height() >= 3 * m_form->fontMetrics().height(), name);
    checkArrangement();
}

void FrmAvailableTest::tabOrderIsAsItWas() {
    QStringList order;
    // The focus chain is circular, so the walk stops on returning to the form; only widgets that
    // take Tab focus are counted, which drops the labels and the separator.
    for (QWidget* w = m_form->nextInFocusChain(); w != m_form.get(); w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus) order << w->objectName();
    }
    const QStringList expected{"queueList",     "addToQueueButton", "removeFromQueueButton",
                               "siteNameEdit",  "indexUrlEdit",     "newsMaskEdit",
                               "siteNamesList", "indexUrlsList",    "newsMasksList",
                               "addSiteButton", "removeSiteButton", "okButton",
                               "cancelButton"};
    QCOMPARE(order, expected);
}

// A successful add shows no message, appends the site as the last catalogue row and the last row
// of each list, and empties all three boxes.
void FrmAvailableTest::addSiteButtonHandsTheBoxesToTheEditor() {
    typeSite("South", "http://s/", "s/");
    QTest::mouseClick(button("addSiteButton"), Qt::LeftButton);
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(m_catalogue->rows.back(), (bm::SiteEntry{"South", "http://s/", "s/"}));
    QCOMPARE(rowsOf("siteNamesList").last(), QStringLiteral("South"));
    QCOMPARE(rowsOf("indexUrlsList").last(), QStringLiteral("http://s/"));
    QCOMPARE(rowsOf("newsMasksList").last(), QStringLiteral("s/"));
    QVERIFY(box("siteNameEdit")->text().isEmpty());
    QVERIFY(box("indexUrlEdit")->text().isEmpty());
    QVERIFY(box("newsMaskEdit")->text().isEmpty());
}

void FrmAvailableTest::addSiteNoticesBecomeMessageBoxes() {
    // Each notice is one box, in the editor's order, with its icon; the
    // boxes keep what was typed.
    typeSite("", "http://s/", "");
    // A missing name and a missing mask give two notices, and the URL that was given gives none.
    QTest::mouseClick(button("addSiteButton"), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages,
             (QList<Message>{{"You must supply a shortcut name.", MessageIcon::Exclamation},
                             {"You must supply a news mask.", MessageIcon::Exclamation}}));
    QCOMPARE(box("indexUrlEdit")->text(), QStringLiteral("http://s/"));

    m_dialogs->messages.clear();
    // A name already in the catalogue is refused with one Information notice, and the lists keep
    // their three rows.
    typeSite("East", "http://other/", "o/");
    QTest::mouseClick(button("addSiteButton"), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages,
             (QList<Message>{{"East is already in use.", MessageIcon::Information}}));
    QCOMPARE(box("siteNameEdit")->text(), QStringLiteral("East"));
    QCOMPARE(rowsOf("siteNamesList"), (QStringList{"North", "East", "West"}));
}

void FrmAvailableTest::clickingARowSelectsItInEveryColumnAndFillsTheBoxes() {
    QTest::keyClicks(box("siteNameEdit"), "typed");
    // Clicking row 1 in the URL column selects row 1, and only that row, in all three columns, and
    // copies East's three values over "typed".
    clickRow("indexUrlsList", 1);
    for (const char* name : {"siteNamesList", "indexUrlsList", "newsMasksList"}) {
        QCOMPARE(list(name)->currentRow(), 1);
        QCOMPARE(list(name)->selectedItems().size(), 1);
    }
    QCOMPARE(box("siteNameEdit")->text(), QStringLiteral("East"));
    QCOMPARE(box("indexUrlEdit")->text(), QStringLiteral("http://e/"));
    QCOMPARE(box("newsMaskEdit")->text(), QStringLiteral("e/"));

    // Clicking the selected row again copies it again over typed text.
    box("newsMaskEdit")->clear();
    QTest::keyClicks(box("newsMaskEdit"), "changed");
    clickRow("newsMasksList", 1);
    QCOMPARE(box("newsMaskEdit")->text(), QStringLiteral("e/"));

    // Clicking in another column moves every column and the boxes to North.
    clickRow("siteNamesList", 0);
    QCOMPARE(list("newsMasksList")->currentRow(), 0);
    QCOMPARE(box("siteNameEdit")->text(), QStringLiteral("North"));
}

void FrmAvailableTest::doubleClickingARowQueuesIt() {
    // A double click in any column queues that site at the end of the queue; UserRole 0 is North's
    // catalogue row.
    doubleClickRow("newsMasksList", 0);
    QCOMPARE(rowsOf("queueList"), (QStringList{"West", "North"}));
    QCOMPARE(list("queueList")->item(1)->data(Qt::UserRole).toInt(), 0);
    QVERIFY(m_dialogs->messages.isEmpty());
}

void FrmAvailableTest::queueingAQueuedSiteIsRefusedFromBothRoutes() {
    // The same notice comes from the double click and from the button, once per attempt, and the
    // queue keeps its single West row.
    const Message refused{"West is already is set for download.", MessageIcon::Information};
    doubleClickRow("siteNamesList", 2);
    QCOMPARE(m_dialogs->messages, QList<Message>{refused});

    clickRow("indexUrlsList", 2);
    QTest::mouseClick(button("addToQueueButton"), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages, (QList<Message>{refused, refused}));
    QCOMPARE(rowsOf("queueList"), QStringList{"West"});

    // A site that is not queued, East at row 1, is queued normally by the button.
    clickRow("indexUrlsList", 1);
    QTest::mouseClick(button("addToQueueButton"), Qt::LeftButton);
    QCOMPARE(rowsOf("queueList"), (QStringList{"West", "East"}));
}

void FrmAvailableTest::queueEntriesGoByDoubleClickAndByButton() {
    doubleClickRow("siteNamesList", 0);
    doubleClickRow("siteNamesList", 1);
    QCOMPARE(rowsOf("queueList"), (QStringList{"West", "North", "East"}));

    // The button does nothing while no queue row is selected.
    QTest::mouseClick(button("removeFromQueueButton"), Qt::LeftButton);  // nothing selected
    QCOMPARE(list("queueList")->count(), 3);

    clickRow("queueList", 1);
    QTest::mouseClick(button("removeFromQueueButton"), Qt::LeftButton);
    QCOMPARE(rowsOf("queueList"), (QStringList{"West", "East"}));

    // A double click on a queue row removes it, and the catalogue's queue keeps each entry's name
    // with its catalogue row: East at 1.
    doubleClickRow("queueList", 0);
    QCOMPARE(rowsOf("queueList"), QStringList{"East"});
    QCOMPARE(m_catalogue->queue, (std::vector<QueueEntry>{{"East", 1}}));
}

void FrmAvailableTest::withNoCatalogueRowSelectedTheButtonsDoNothing() {
    // With no catalogue row selected, neither button shows a message or changes the queue or the
    // lists.
    QTest::mouseClick(button("addToQueueButton"), Qt::LeftButton);
    QTest::mouseClick(button("removeSiteButton"), Qt::LeftButton);
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(rowsOf("queueList"), QStringList{"West"});
    QCOMPARE(list("siteNamesList")->count(), 3);
}

void FrmAvailableTest::removeSiteButtonReachesTheEditor() {
    // West is queued, so it cannot be removed from the catalogue, and one notice explains why.
    clickRow("newsMasksList", 2);
    QTest::mouseClick(button("removeSiteButton"), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages, (QList<Message>{{"West must first be removed from your queue.",
                                                   MessageIcon::Information}}));
    QCOMPARE(list("siteNamesList")->count(), 3);

    // North goes: the lists show the catalogue after it, no row selected,
    // and the queue shows West's new row.
    clickRow("siteNamesList", 0);
    // Removing North moves West from row 2 to row 1, and the queue's UserRole follows it; the
    // message count stays at 1, so this removal showed no notice.
    QTest::mouseClick(button("removeSiteButton"), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(rowsOf("siteNamesList"), (QStringList{"East", "West"}));
    QCOMPARE(rowsOf("indexUrlsList"), (QStringList{"http://e/", "http://w/"}));
    QCOMPARE(rowsOf("newsMasksList"), (QStringList{"e/", "w/"}));
    for (const char* name : {"siteNamesList", "indexUrlsList", "newsMasksList"})
        QVERIFY2(list(name)->selectedItems().isEmpty(), name);
    QCOMPARE(list("queueList")->item(0)->data(Qt::UserRole).toInt(), 1);
}

void FrmAvailableTest::okWritesThroughTheEditorAndHides() {
    doubleClickRow("siteNamesList", 0);
    // OK accepts and hides the dialog, rewrites user.txt in queue order with CRLF line ends, and
    // leaves the parse list holding each queued name with its catalogue row.
    QTest::mouseClick(button("okButton"), Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), int(QDialog::Accepted));
    QCOMPARE(readFile("user.txt"), QStringLiteral("West\r\nNorth\r\n"));
    QCOMPARE(m_toParse->entries(), (std::vector<QueueEntry>{{"West", 2}, {"North", 0}}));
}

void FrmAvailableTest::aFailedOkShowsWhyAndStaysOpen() {
    doubleClickRow("siteNamesList", 0);
    // A folder named news.txt takes the file's place, so saving cannot succeed: OK shows one
    // Critical message naming the file, keeps the dialog open and keeps the queue as edited.
    QVERIFY(QDir(m_dir->path()).remove("news.txt"));
    QVERIFY(QDir(m_dir->path()).mkdir("news.txt"));
    QTest::mouseClick(button("okButton"), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].icon, MessageIcon::Critical);
    QVERIFY(m_dialogs->messages[0].text.contains("news.txt"));
    QVERIFY(m_form->isVisible());
    QCOMPARE(rowsOf("queueList"), (QStringList{"West", "North"}));
}

void FrmAvailableTest::cancelHidesAndShowsTheReloadedQueue() {
    doubleClickRow("siteNamesList", 0);
    clickRow("queueList", 0);
    QTest::mouseClick(button("removeFromQueueButton"), Qt::LeftButton);
    typeSite("South", "http://s/", "s/");
    QTest::mouseClick(button("addSiteButton"), Qt::LeftButton);
    QCOMPARE(rowsOf("queueList"), QStringList{"North"});

    // Cancel restores the queue from before, West alone, while the site list still shows South, so
    // the site added earlier is not undone.
    QTest::mouseClick(button("cancelButton"), Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), int(QDialog::Rejected));
    QCOMPARE(rowsOf("queueList"), QStringList{"West"});
    QCOMPARE(rowsOf("siteNamesList"), (QStringList{"North", "East", "West", "South"}));
}

void FrmAvailableTest::closingDiscardsEveryChangeSinceTheLastOk() {
    clickRow("siteNamesList", 0);
    QTest::mouseClick(button("removeSiteButton"), Qt::LeftButton);  // North goes, West is row 1
    doubleClickRow("siteNamesList", 0);                             // East queued
    QTest::keyClicks(box("siteNameEdit"), "typed");

    // close returns true, so the close is accepted; the removal of North, East's queueing and the
    // typed text are all gone, West is back at row 2, and no message was shown.
    QVERIFY(m_form->close());
    QVERIFY(!m_form->isVisible());
    QCOMPARE(rowsOf("siteNamesList"), (QStringList{"North", "East", "West"}));
    QCOMPARE(rowsOf("queueList"), QStringList{"West"});
    QCOMPARE(list("queueList")->item(0)->data(Qt::UserRole).toInt(), 2);
    QVERIFY(box("siteNameEdit")->text().isEmpty());
    QVERIFY(m_dialogs->messages.isEmpty());
}
