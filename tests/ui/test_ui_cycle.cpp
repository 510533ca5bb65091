// A cycle in the real window: what the user can click while it runs, Stop
// against a stalling server, and a double click on a site being read.
#include <QTreeView>
#include <QtTest>

#include "program_harness.h"

using namespace bm;
using namespace bm::test;

namespace {

// Each index links a/1.html, which resolves to the story address of the same site.
const std::string kNorthIndex = "http://north.example/index.html";
const std::string kSouthIndex = "http://south.example/index.html";
const std::string kNorthStory = "http://north.example/a/1.html";
const std::string kSouthStory = "http://south.example/a/1.html";

// Two queued sites, each with one article.
void writeTwoSites(Harness& h) {
    // writeOneSite is kept for its options.dat, converter and pages; news.txt and user.txt are
    // then overwritten with the two sites.
    h.writeOneSite();
    h.home.write("news.txt", "North\r\n" + kNorthIndex + "\r\nhttp://north.example/a/\r\n" +
                                 "South\r\n" + kSouthIndex + "\r\nhttp://south.example/a/\r\n");
    h.home.write("user.txt", "North\r\nSouth\r\n");
    h.transfer.page(kNorthIndex, "<title>North</title><a href=\"a/1.html\">1</a>");
    h.transfer.page(kSouthIndex, "<title>South</title><a href=\"a/1.html\">1</a>");
    h.transfer.page(kNorthStory, "<title>N</title><!-- TextStart -->North<!-- TextEnd -->");
    h.transfer.page(kSouthStory, "<title>S</title><!-- TextStart -->South<!-- TextEnd -->");
}

void doubleClickRow(QTreeView* list, int row) {
    const QModelIndex index = list->model()->index(row, 0);
    const QPoint at = list->visualRect(index).center();
    // A double click is a click, then a second press that the system marks.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

QString siteAt(QTreeView* list, int row) {
    return list->model()->index(row, 0).data().toString();
}

// A missing or unreadable file gives an empty string.
std::string readFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

}  // namespace

class CycleInWindowTest : public QObject {
    Q_OBJECT

private slots:
    void saveOptionsDuringACycleStoresTheTemplates();
    void doubleClickOnTheSiteBeingReadDropsExactlyThatSite();
    void stopWhileAServerStallsIsIdleAtOnce();
    void startIsRefusedWhileACycleRuns();
};

// Start fills the title box with the day's date, 09.03.2024 from the fixed 2024-03-09 clock.
// Saving options during the cycle still writes the DD.MM.YYYY template, along with the output
// file.
void CycleInWindowTest::saveOptionsDuringACycleStoresTheTemplates() {
    Harness h;
    h.writeOneSite();
    QVERIFY(h.startUp({}));
    h.holdFetches = true;
    h.click("startButton");
    QCOMPARE(h.text("bookTitleEdit"), std::string("09.03.2024"));
    h.click("saveOptionsButton");
    const std::string saved = readFile(h.home.file("options.dat"));
    // rfind at position 0 checks that the file starts with the template line.
    QVERIFY2(saved.rfind("DD.MM.YYYY\r\n", 0) == 0, saved.c_str());
    QVERIFY(saved.find(h.home.file("ZARN.pkg")) != std::string::npos);
    h.holdFetches = false;
    QVERIFY(h.finishCycle());
}

// Fetches are held so that North's index request is still pending at the double click.
void CycleInWindowTest::doubleClickOnTheSiteBeingReadDropsExactlyThatSite() {
    Harness h;
    writeTwoSites(h);
    QVERIFY(h.startUp({}));
    h.holdFetches = true;
    h.click("startButton");
    auto* sections = h.control<QTreeView>("sectionsList");
    QCOMPARE(sections->model()->rowCount(), 2);
    doubleClickRow(sections, 0);  // North, whose index page is under way
    QCOMPARE(sections->model()->rowCount(), 1);
    QCOMPARE(siteAt(sections, 0), QStringLiteral("South"));
    // Only North's pending index request is cancelled.
    QCOMPARE(h.transfer.cancelled, std::vector<std::string>{kNorthIndex});
    h.holdFetches = false;
    QVERIFY(h.finishCycle());
    // North's index was requested before the drop, and South's index and story follow; North's
    // story is never fetched. The build gets one record, South's.
    QCOMPARE(h.transfer.fetched, (std::vector<std::string>{kNorthIndex, kSouthIndex, kSouthStory}));
    QCOMPARE(h.builder.jobs.at(0).records.size(), std::size_t(1));
    // The finish puts the whole queue back.
    QCOMPARE(sections->model()->rowCount(), 2);
    QCOMPARE(siteAt(sections, 1), QStringLiteral("South"));
}

// The stalled article holds the cycle. temp.dat appearing shows the cycle is under way, so Stop is
// clicked mid-cycle.
void CycleInWindowTest::stopWhileAServerStallsIsIdleAtOnce() {
    Harness h;
    h.writeOneSite();
    h.transfer.stall(kArticle);
    QVERIFY(h.startUp({}));
    h.click("startButton");
    QVERIFY(h.runUntil([&] { return h.home.exists("temp.dat"); }));
    h.click("stopButton");
    // Idle before the click has returned: no fetch waits out the stall.
    QVERIFY(!h.controller->cycleRunning());
    QVERIFY(h.control("startButton")->isVisible());
    QVERIFY(h.control("startButton")->isEnabled());
    QCOMPARE(h.transfer.waiting(), std::size_t(0));
    QCOMPARE(h.state().status(), std::string("User stopped process before session completed."));
    // Stop removes temp.dat and starts no build.
    QVERIFY(!h.home.exists("temp.dat"));
    QVERIFY(h.builder.jobs.empty());
}

// A second startCycle while one runs keeps the same cycle object and sends no second fetch.
void CycleInWindowTest::startIsRefusedWhileACycleRuns() {
    Harness h;
    h.writeOneSite();
    QVERIFY(h.startUp({}));
    h.holdFetches = true;
    h.controller->startCycle();
    const CycleRun* first = h.controller->cycle();
    h.controller->startCycle();
    QCOMPARE(h.controller->cycle(), first);
    // With fetches held, only the first index request has gone out.
    QCOMPARE(h.transfer.fetched.size(), std::size_t(1));
    h.holdFetches = false;
    QVERIFY(h.finishCycle());
}

QTEST_MAIN(CycleInWindowTest)
#include "test_ui_cycle.moc"
