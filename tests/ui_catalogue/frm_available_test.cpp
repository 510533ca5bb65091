#include "frm_available_test.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "settings/parse_list.h"

using bm::MessageIcon;
using bm::QueueEntry;
using Message = bm::test::FakeDialogs::Message;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

void FrmAvailableTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    writeFile(m_dir->filePath("news.txt"),
              "North\r\nhttp://n/\r\nn/\r\nEast\r\nhttp://e/\r\ne/\r\nWest\r\nhttp://w/\r\nw/\r\n");
    writeFile(m_dir->filePath("user.txt"), "West\r\n");
    m_catalogue = std::make_unique<bm::SiteCatalogue>();
    m_toParse = std::make_unique<bm::MemoryParseList>();
    m_dialogs = std::make_unique<bm::test::FakeDialogs>();
    m_form = std::make_unique<bm::FrmAvailable>(*m_catalogue, *m_toParse, *m_dialogs,
                                                m_dir->path().toStdString());
    m_form->formLoad();
    bm::fillFromQueue(*m_toParse, *m_catalogue);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void FrmAvailableTest::cleanup() {
    m_form.reset();
    m_dialogs.reset();
    m_toParse.reset();
    m_catalogue.reset();
    m_dir.reset();
}

QListWidget* FrmAvailableTest::list(const char* name) const {
    return m_form->findChild<QListWidget*>(QLatin1String(name));
}

QPushButton* FrmAvailableTest::button(const char* name) const {
    return m_form->findChild<QPushButton*>(QLatin1String(name));
}

QLineEdit* FrmAvailableTest::box(const char* name) const {
    return m_form->findChild<QLineEdit*>(QLatin1String(name));
}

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

void FrmAvailableTest::typeSite(const QString& name, const QString& url, const QString& mask) {
    const std::pair<const char*, QString> boxes[] = {
        {"siteNameEdit", name}, {"indexUrlEdit", url}, {"newsMaskEdit", mask}};
    for (const auto& [boxName, text] : boxes) {
        box(boxName)->clear();
        QTest::keyClicks(box(boxName), text);
    }
}

QStringList FrmAvailableTest::rowsOf(const char* listName) const {
    QStringList rows;
    QListWidget* widget = list(listName);
    for (int i = 0; i < widget->count(); ++i) rows << widget->item(i)->text();
    return rows;
}

QString FrmAvailableTest::readFile(const char* name) const {
    QFile file(m_dir->filePath(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

void FrmAvailableTest::hasTheCaptionSizeAndControls() {
    QCOMPARE(m_form->windowTitle(), QStringLiteral("My News Settings"));
    QCOMPARE(m_form->size(), QSize(480, 410));
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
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
    QCOMPARE(rowsOf("siteNamesList"), (QStringList{"North", "East", "West"}));
}

void FrmAvailableTest::emptyBoxesGiveOneMessageEachInOrder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("messages");
    const QString noName = "You must supply a shortcut name.";
    const QString noUrl = "You must supply a site index URL.";
    const QString noMask = "You must supply a news mask.";
    QTest::newRow("all empty") << ""
                               << ""
                               << "" << QStringList{noName, noUrl, noMask};
    QTest::newRow("name only") << "South"
                               << ""
                               << "" << QStringList{noUrl, noMask};
    QTest::newRow("no url") << "South"
                            << ""
                            << "s/" << QStringList{noUrl};
    QTest::newRow("no name, no mask") << ""
                                      << "http://s/"
                                      << "" << QStringList{noName, noMask};
}

void FrmAvailableTest::emptyBoxesGiveOneMessageEachInOrder() {
    QFETCH(QString, name);
    QFETCH(QString, url);
    QFETCH(QString, mask);
    QFETCH(QStringList, messages);
    typeSite(name, url, mask);
    QTest::mouseClick(button("addSiteButton"), Qt::LeftButton);

    QCOMPARE(m_dialogs->messages.size(), messages.size());
    for (int i = 0; i < messages.size(); ++i)
        QCOMPARE(m_dialogs->messages[i], (Message{messages[i], MessageIcon::Exclamation}));
    QCOMPARE(list("siteNamesList")->count(), 3);
    QCOMPARE(box("siteNameEdit")->text(), name);
}

void FrmAvailableTest::aDuplicateNameIsRefusedAndOneDifferingInCaseAccepted() {
    typeSite("East", "http://other/", "o/");
    QTest::mouseClick(button("addSiteButton"), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages,
             (QList<Message>{{"East is already in use.", MessageIcon::Information}}));
    QCOMPARE(list("siteNamesList")->count(), 3);

    box("siteNameEdit")->clear();
    QTest::keyClicks(box("siteNameEdit"), "EAST");
    QTest::mouseClick(button("addSiteButton"), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(rowsOf("siteNamesList"), (QStringList{"North", "East", "West", "EAST"}));
    QCOMPARE(rowsOf("indexUrlsList").last(), QStringLiteral("http://other/"));
    QCOMPARE(rowsOf("newsMasksList").last(), QStringLiteral("o/"));
    QVERIFY(box("siteNameEdit")->text().isEmpty());
    QVERIFY(box("indexUrlEdit")->text().isEmpty());
    QVERIFY(box("newsMaskEdit")->text().isEmpty());
}

void FrmAvailableTest::clickingARowSelectsItInEveryColumnAndFillsTheBoxes() {
    QTest::keyClicks(box("siteNameEdit"), "typed");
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

    clickRow("siteNamesList", 0);
    QCOMPARE(list("newsMasksList")->currentRow(), 0);
    QCOMPARE(box("siteNameEdit")->text(), QStringLiteral("North"));
}

void FrmAvailableTest::doubleClickingARowQueuesIt() {
    doubleClickRow("newsMasksList", 0);
    QCOMPARE(rowsOf("queueList"), (QStringList{"West", "North"}));
    QCOMPARE(list("queueList")->item(1)->data(Qt::UserRole).toInt(), 0);
    QVERIFY(m_dialogs->messages.isEmpty());
}

void FrmAvailableTest::queueingAQueuedSiteIsRefusedFromBothRoutes() {
    const Message refused{"West is already is set for download.", MessageIcon::Information};
    doubleClickRow("siteNamesList", 2);
    QCOMPARE(m_dialogs->messages, QList<Message>{refused});

    clickRow("indexUrlsList", 2);
    QTest::mouseClick(button("addToQueueButton"), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages, (QList<Message>{refused, refused}));
    QCOMPARE(rowsOf("queueList"), QStringList{"West"});

    clickRow("indexUrlsList", 1);
    QTest::mouseClick(button("addToQueueButton"), Qt::LeftButton);
    QCOMPARE(rowsOf("queueList"), (QStringList{"West", "East"}));
}

void FrmAvailableTest::queueEntriesGoByDoubleClickAndByButton() {
    doubleClickRow("siteNamesList", 0);
    doubleClickRow("siteNamesList", 1);
    QCOMPARE(rowsOf("queueList"), (QStringList{"West", "North", "East"}));

    QTest::mouseClick(button("removeFromQueueButton"), Qt::LeftButton);  // nothing selected
    QCOMPARE(list("queueList")->count(), 3);

    clickRow("queueList", 1);
    QTest::mouseClick(button("removeFromQueueButton"), Qt::LeftButton);
    QCOMPARE(rowsOf("queueList"), (QStringList{"West", "East"}));

    doubleClickRow("queueList", 0);
    QCOMPARE(rowsOf("queueList"), QStringList{"East"});
    QCOMPARE(m_catalogue->queue, (std::vector<QueueEntry>{{"East", 1}}));
}

void FrmAvailableTest::withNoCatalogueRowSelectedTheButtonsDoNothing() {
    QTest::mouseClick(button("addToQueueButton"), Qt::LeftButton);
    QTest::mouseClick(button("removeSiteButton"), Qt::LeftButton);
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(rowsOf("queueList"), QStringList{"West"});
    QCOMPARE(list("siteNamesList")->count(), 3);
}

void FrmAvailableTest::removingAQueuedSiteIsRefused() {
    clickRow("newsMasksList", 2);
    QTest::mouseClick(button("removeSiteButton"), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages, (QList<Message>{{"West must first be removed from your queue.",
                                                   MessageIcon::Information}}));
    QCOMPARE(list("siteNamesList")->count(), 3);
}

void FrmAvailableTest::removingNorthRenumbersWestInQueueAndToParse() {
    clickRow("siteNamesList", 0);
    QTest::mouseClick(button("removeSiteButton"), Qt::LeftButton);
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(rowsOf("siteNamesList"), (QStringList{"East", "West"}));
    QCOMPARE(rowsOf("indexUrlsList"), (QStringList{"http://e/", "http://w/"}));
    QCOMPARE(rowsOf("newsMasksList"), (QStringList{"e/", "w/"}));
    QCOMPARE(list("queueList")->item(0)->data(Qt::UserRole).toInt(), 1);
    QCOMPARE(m_catalogue->queue, (std::vector<QueueEntry>{{"West", 1}}));
    QCOMPARE(m_toParse->entries(), (std::vector<QueueEntry>{{"West", 1}}));
}

void FrmAvailableTest::okWritesBothFilesAndRefillsToParse() {
    typeSite("South, far", "http://s/", "s/DD");
    QTest::mouseClick(button("addSiteButton"), Qt::LeftButton);
    doubleClickRow("siteNamesList", 3);
    clickRow("queueList", 0);
    QTest::mouseClick(button("removeFromQueueButton"), Qt::LeftButton);

    QTest::mouseClick(button("okButton"), Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), int(QDialog::Accepted));
    QCOMPARE(readFile("user.txt"), QStringLiteral("\"South, far\"\r\n"));
    QCOMPARE(readFile("news.txt"),
             QStringLiteral("North\r\nhttp://n/\r\nn/\r\nEast\r\nhttp://e/\r\ne/\r\n"
                            "West\r\nhttp://w/\r\nw/\r\n\"South, far\"\r\nhttp://s/\r\ns/DD\r\n"));
    QCOMPARE(m_toParse->entries(), (std::vector<QueueEntry>{{"South, far", 3}}));
}

void FrmAvailableTest::aFailedOkShowsWhyAndKeepsEverything() {
    doubleClickRow("siteNamesList", 0);
    QVERIFY(QDir(m_dir->path()).remove("news.txt"));
    QVERIFY(QDir(m_dir->path()).mkdir("news.txt"));
    QTest::mouseClick(button("okButton"), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].icon, MessageIcon::Critical);
    QVERIFY(m_dialogs->messages[0].text.contains("news.txt"));
    QVERIFY(m_form->isVisible());
    QCOMPARE(readFile("user.txt"), QStringLiteral("West\r\n"));
    QCOMPARE(m_toParse->entries(), (std::vector<QueueEntry>{{"West", 2}}));
    QCOMPARE(rowsOf("queueList"), (QStringList{"West", "North"}));
}

void FrmAvailableTest::cancelReloadsTheQueue() {
    doubleClickRow("siteNamesList", 0);
    clickRow("queueList", 0);
    QTest::mouseClick(button("removeFromQueueButton"), Qt::LeftButton);
    typeSite("South", "http://s/", "s/");
    QTest::mouseClick(button("addSiteButton"), Qt::LeftButton);
    QCOMPARE(rowsOf("queueList"), QStringList{"North"});

    QTest::mouseClick(button("cancelButton"), Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(rowsOf("queueList"), QStringList{"West"});
    QCOMPARE(m_catalogue->queue, (std::vector<QueueEntry>{{"West", 2}}));
    QCOMPARE(rowsOf("siteNamesList"), (QStringList{"North", "East", "West", "South"}));
    QCOMPARE(m_toParse->entries(), (std::vector<QueueEntry>{{"West", 2}}));
    QCOMPARE(readFile("news.txt").count("\r\n"), 9);
}

void FrmAvailableTest::closingDiscardsEveryChangeSinceTheLastOk() {
    clickRow("siteNamesList", 0);
    QTest::mouseClick(button("removeSiteButton"), Qt::LeftButton);  // North goes, West is row 1
    doubleClickRow("siteNamesList", 0);                             // East queued
    QTest::keyClicks(box("siteNameEdit"), "typed");
    QCOMPARE(m_toParse->entries(), (std::vector<QueueEntry>{{"West", 1}}));

    QVERIFY(m_form->close());
    QVERIFY(!m_form->isVisible());
    QCOMPARE(rowsOf("siteNamesList"), (QStringList{"North", "East", "West"}));
    QCOMPARE(rowsOf("queueList"), QStringList{"West"});
    QVERIFY(box("siteNameEdit")->text().isEmpty());
    QCOMPARE(m_catalogue->queue, (std::vector<QueueEntry>{{"West", 2}}));
    QCOMPARE(m_toParse->entries(), (std::vector<QueueEntry>{{"West", 2}}));
    QVERIFY(m_dialogs->messages.isEmpty());
}
