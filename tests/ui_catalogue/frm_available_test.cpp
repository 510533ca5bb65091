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
using Message = RecordingDialogs::Message;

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
    m_dialogs = std::make_unique<RecordingDialogs>();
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
        {"ShortcutName", name}, {"MainPage", url}, {"ActiveURL", mask}};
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
    for (const char* name : {"List1", "List2", "List3", "List4"}) QVERIFY(list(name));
    for (const char* name : {"ShortcutName", "MainPage", "ActiveURL"}) QVERIFY(box(name));
    const std::pair<const char*, const char*> buttons[] = {{"Command6", "Add Site to Queue"},
                                                           {"Command5", "Remove Site from Queue"},
                                                           {"Command1", "Add Site to List"},
                                                           {"Command2", "Remove Site from List"},
                                                           {"Command3", "OK"},
                                                           {"Command4", "Cancel"}};
    for (const auto& [name, caption] : buttons) QCOMPARE(button(name)->text(), QString(caption));
    QVERIFY(button("Command3")->isDefault());
    QVERIFY(m_form->findChild<QWidget*>(QStringLiteral("Line1")));
    QCOMPARE(rowsOf("List1"), QStringList{"West"});
    QCOMPARE(rowsOf("List2"), (QStringList{"North", "East", "West"}));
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
    QTest::mouseClick(button("Command1"), Qt::LeftButton);

    QCOMPARE(m_dialogs->messages.size(), messages.size());
    for (int i = 0; i < messages.size(); ++i)
        QCOMPARE(m_dialogs->messages[i], (Message{messages[i], MessageIcon::Exclamation}));
    QCOMPARE(list("List2")->count(), 3);
    QCOMPARE(box("ShortcutName")->text(), name);
}

void FrmAvailableTest::aDuplicateNameIsRefusedAndOneDifferingInCaseAccepted() {
    typeSite("East", "http://other/", "o/");
    QTest::mouseClick(button("Command1"), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages,
             (QList<Message>{{"East is already in use.", MessageIcon::Information}}));
    QCOMPARE(list("List2")->count(), 3);

    box("ShortcutName")->clear();
    QTest::keyClicks(box("ShortcutName"), "EAST");
    QTest::mouseClick(button("Command1"), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(rowsOf("List2"), (QStringList{"North", "East", "West", "EAST"}));
    QCOMPARE(rowsOf("List3").last(), QStringLiteral("http://other/"));
    QCOMPARE(rowsOf("List4").last(), QStringLiteral("o/"));
    QVERIFY(box("ShortcutName")->text().isEmpty());
    QVERIFY(box("MainPage")->text().isEmpty());
    QVERIFY(box("ActiveURL")->text().isEmpty());
}

void FrmAvailableTest::clickingARowSelectsItInEveryColumnAndFillsTheBoxes() {
    QTest::keyClicks(box("ShortcutName"), "typed");
    clickRow("List3", 1);
    for (const char* name : {"List2", "List3", "List4"}) {
        QCOMPARE(list(name)->currentRow(), 1);
        QCOMPARE(list(name)->selectedItems().size(), 1);
    }
    QCOMPARE(box("ShortcutName")->text(), QStringLiteral("East"));
    QCOMPARE(box("MainPage")->text(), QStringLiteral("http://e/"));
    QCOMPARE(box("ActiveURL")->text(), QStringLiteral("e/"));

    // Clicking the selected row again copies it again over typed text.
    box("ActiveURL")->clear();
    QTest::keyClicks(box("ActiveURL"), "changed");
    clickRow("List4", 1);
    QCOMPARE(box("ActiveURL")->text(), QStringLiteral("e/"));

    clickRow("List2", 0);
    QCOMPARE(list("List4")->currentRow(), 0);
    QCOMPARE(box("ShortcutName")->text(), QStringLiteral("North"));
}

void FrmAvailableTest::doubleClickingARowQueuesIt() {
    doubleClickRow("List4", 0);
    QCOMPARE(rowsOf("List1"), (QStringList{"West", "North"}));
    QCOMPARE(list("List1")->item(1)->data(Qt::UserRole).toInt(), 0);
    QVERIFY(m_dialogs->messages.isEmpty());
}

void FrmAvailableTest::queueingAQueuedSiteIsRefusedFromBothRoutes() {
    const Message refused{"West is already is set for download.", MessageIcon::Information};
    doubleClickRow("List2", 2);
    QCOMPARE(m_dialogs->messages, QList<Message>{refused});

    clickRow("List3", 2);
    QTest::mouseClick(button("Command6"), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages, (QList<Message>{refused, refused}));
    QCOMPARE(rowsOf("List1"), QStringList{"West"});

    clickRow("List3", 1);
    QTest::mouseClick(button("Command6"), Qt::LeftButton);
    QCOMPARE(rowsOf("List1"), (QStringList{"West", "East"}));
}

void FrmAvailableTest::queueEntriesGoByDoubleClickAndByButton() {
    doubleClickRow("List2", 0);
    doubleClickRow("List2", 1);
    QCOMPARE(rowsOf("List1"), (QStringList{"West", "North", "East"}));

    QTest::mouseClick(button("Command5"), Qt::LeftButton);  // nothing selected
    QCOMPARE(list("List1")->count(), 3);

    clickRow("List1", 1);
    QTest::mouseClick(button("Command5"), Qt::LeftButton);
    QCOMPARE(rowsOf("List1"), (QStringList{"West", "East"}));

    doubleClickRow("List1", 0);
    QCOMPARE(rowsOf("List1"), QStringList{"East"});
    QCOMPARE(m_catalogue->queue, (std::vector<QueueEntry>{{"East", 1}}));
}

void FrmAvailableTest::withNoCatalogueRowSelectedTheButtonsDoNothing() {
    QTest::mouseClick(button("Command6"), Qt::LeftButton);
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(rowsOf("List1"), QStringList{"West"});
    QCOMPARE(list("List2")->count(), 3);
}

void FrmAvailableTest::removingAQueuedSiteIsRefused() {
    clickRow("List4", 2);
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages, (QList<Message>{{"West must first be removed from your queue.",
                                                   MessageIcon::Information}}));
    QCOMPARE(list("List2")->count(), 3);
}

void FrmAvailableTest::removingNorthRenumbersWestInQueueAndToParse() {
    clickRow("List2", 0);
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(rowsOf("List2"), (QStringList{"East", "West"}));
    QCOMPARE(rowsOf("List3"), (QStringList{"http://e/", "http://w/"}));
    QCOMPARE(rowsOf("List4"), (QStringList{"e/", "w/"}));
    QCOMPARE(list("List1")->item(0)->data(Qt::UserRole).toInt(), 1);
    QCOMPARE(m_catalogue->queue, (std::vector<QueueEntry>{{"West", 1}}));
    QCOMPARE(m_toParse->entries(), (std::vector<QueueEntry>{{"West", 1}}));
}

void FrmAvailableTest::okWritesBothFilesAndRefillsToParse() {
    typeSite("South, far", "http://s/", "s/DD");
    QTest::mouseClick(button("Command1"), Qt::LeftButton);
    doubleClickRow("List2", 3);
    clickRow("List1", 0);
    QTest::mouseClick(button("Command5"), Qt::LeftButton);

    QTest::mouseClick(button("Command3"), Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), int(QDialog::Accepted));
    QCOMPARE(readFile("user.txt"), QStringLiteral("\"South, far\"\r\n"));
    QCOMPARE(readFile("news.txt"),
             QStringLiteral("North\r\nhttp://n/\r\nn/\r\nEast\r\nhttp://e/\r\ne/\r\n"
                            "West\r\nhttp://w/\r\nw/\r\n\"South, far\"\r\nhttp://s/\r\ns/DD\r\n"));
    QCOMPARE(m_toParse->entries(), (std::vector<QueueEntry>{{"South, far", 3}}));
}

void FrmAvailableTest::aFailedOkShowsWhyAndKeepsEverything() {
    doubleClickRow("List2", 0);
    QVERIFY(QDir(m_dir->path()).remove("news.txt"));
    QVERIFY(QDir(m_dir->path()).mkdir("news.txt"));
    QTest::mouseClick(button("Command3"), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].icon, MessageIcon::Critical);
    QVERIFY(m_dialogs->messages[0].text.contains("news.txt"));
    QVERIFY(m_form->isVisible());
    QCOMPARE(readFile("user.txt"), QStringLiteral("West\r\n"));
    QCOMPARE(m_toParse->entries(), (std::vector<QueueEntry>{{"West", 2}}));
    QCOMPARE(rowsOf("List1"), (QStringList{"West", "North"}));
}

void FrmAvailableTest::cancelReloadsTheQueue() {
    doubleClickRow("List2", 0);
    clickRow("List1", 0);
    QTest::mouseClick(button("Command5"), Qt::LeftButton);
    typeSite("South", "http://s/", "s/");
    QTest::mouseClick(button("Command1"), Qt::LeftButton);
    QCOMPARE(rowsOf("List1"), QStringList{"North"});

    QTest::mouseClick(button("Command4"), Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(rowsOf("List1"), QStringList{"West"});
    QCOMPARE(m_catalogue->queue, (std::vector<QueueEntry>{{"West", 2}}));
    QCOMPARE(rowsOf("List2"), (QStringList{"North", "East", "West", "South"}));
    QCOMPARE(m_toParse->entries(), (std::vector<QueueEntry>{{"West", 2}}));
    QCOMPARE(readFile("news.txt").count("\r\n"), 9);
}

void FrmAvailableTest::closingDiscardsEveryChangeSinceTheLastOk() {
    clickRow("List2", 0);
    QTest::mouseClick(button("Command2"), Qt::LeftButton);  // North goes, West is row 1
    doubleClickRow("List2", 0);                             // East queued
    QTest::keyClicks(box("ShortcutName"), "typed");
    QCOMPARE(m_toParse->entries(), (std::vector<QueueEntry>{{"West", 1}}));

    QVERIFY(m_form->close());
    QVERIFY(!m_form->isVisible());
    QCOMPARE(rowsOf("List2"), (QStringList{"North", "East", "West"}));
    QCOMPARE(rowsOf("List1"), QStringList{"West"});
    QVERIFY(box("ShortcutName")->text().isEmpty());
    QCOMPARE(m_catalogue->queue, (std::vector<QueueEntry>{{"West", 2}}));
    QCOMPARE(m_toParse->entries(), (std::vector<QueueEntry>{{"West", 2}}));
    QVERIFY(m_dialogs->messages.isEmpty());
}
