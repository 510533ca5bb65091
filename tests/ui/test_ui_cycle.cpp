// A cycle in the real window: what the user can click while it runs, Stop
// against a stalling server, and a double click on a site being read.
#include <QListWidget>
#include <QtTest>

#include "program_harness.h"

using namespace bm;
using namespace bm::test;

namespace {

const std::string kNorthIndex = "http://north.example/index.html";
const std::string kSouthIndex = "http://south.example/index.html";
const std::string kNorthStory = "http://north.example/a/1.html";
const std::string kSouthStory = "http://south.example/a/1.html";

// Two queued sites, each with one article.
void writeTwoSites(Harness& h) {
    h.writeOneSite();
    h.home.write("news.txt", "North\r\n" + kNorthIndex + "\r\nhttp://north.example/a/\r\n" +
                                 "South\r\n" + kSouthIndex + "\r\nhttp://south.example/a/\r\n");
    h.home.write("user.txt", "North\r\nSouth\r\n");
    h.transfer.page(kNorthIndex, "<title>North</title><a href=\"a/1.html\">1</a>");
    h.transfer.page(kSouthIndex, "<title>South</title><a href=\"a/1.html\">1</a>");
    h.transfer.page(kNorthStory, "<title>N</title><!-- TextStart -->North<!-- TextEnd -->");
    h.transfer.page(kSouthStory, "<title>S</title><!-- TextStart -->South<!-- TextEnd -->");
}

void doubleClickRow(QListWidget* list, int row) {
    list->setCurrentRow(row);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       list->visualItemRect(list->item(row)).center());
}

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

void CycleInWindowTest::saveOptionsDuringACycleStoresTheTemplates() {
    Harness h;
    h.writeOneSite();
    QVERIFY(h.program->startUp({}));
    h.holdFetches = true;
    h.click("startButton");
    QCOMPARE(h.text("bookTitleEdit"), std::string("09.03.2024"));
    h.click("saveOptionsButton");
    const std::string saved = readFile(h.home.file("options.dat"));
    QVERIFY2(saved.rfind("DD.MM.YYYY\r\n", 0) == 0, saved.c_str());
    QVERIFY(saved.find(h.home.file("ZARN.pkg")) != std::string::npos);
    h.holdFetches = false;
    QVERIFY(h.finishCycle());
}

void CycleInWindowTest::doubleClickOnTheSiteBeingReadDropsExactlyThatSite() {
    Harness h;
    writeTwoSites(h);
    QVERIFY(h.program->startUp({}));
    h.holdFetches = true;
    h.click("startButton");
    auto* sections = h.control<QListWidget>("sectionsList");
    QCOMPARE(sections->count(), 2);
    doubleClickRow(sections, 0);  // North, whose index page is under way
    QCOMPARE(sections->count(), 1);
    QCOMPARE(sections->item(0)->text(), QStringLiteral("South"));
    QCOMPARE(h.transfer.cancelled, std::vector<std::string>{kNorthIndex});
    h.holdFetches = false;
    QVERIFY(h.finishCycle());
    QCOMPARE(h.transfer.fetched, (std::vector<std::string>{kNorthIndex, kSouthIndex, kSouthStory}));
    QCOMPARE(h.builder.jobs.at(0).records.size(), std::size_t(1));
    // The finish puts the whole queue back.
    QCOMPARE(sections->count(), 2);
}

void CycleInWindowTest::stopWhileAServerStallsIsIdleAtOnce() {
    Harness h;
    h.writeOneSite();
    h.transfer.stall(kArticle);
    QVERIFY(h.program->startUp({}));
    h.click("startButton");
    QVERIFY(h.runUntil([&] { return h.home.exists("temp.dat"); }));
    h.click("stopButton");
    // Idle before the click has returned: no fetch waits out the stall.
    QVERIFY(!h.program->cycleRunning());
    QVERIFY(h.control("startButton")->isVisible());
    QVERIFY(h.control("startButton")->isEnabled());
    QCOMPARE(h.transfer.waiting(), std::size_t(0));
    QCOMPARE(h.window().status(), std::string("User stopped process before session completed."));
    QVERIFY(!h.home.exists("temp.dat"));
    QVERIFY(h.builder.jobs.empty());
}

void CycleInWindowTest::startIsRefusedWhileACycleRuns() {
    Harness h;
    h.writeOneSite();
    QVERIFY(h.program->startUp({}));
    h.holdFetches = true;
    h.program->startCycle();
    const CycleRun* first = h.program->cycle();
    h.program->startCycle();
    QCOMPARE(h.program->cycle(), first);
    QCOMPARE(h.transfer.fetched.size(), std::size_t(1));
    h.holdFetches = false;
    QVERIFY(h.finishCycle());
}

QTEST_MAIN(CycleInWindowTest)
#include "test_ui_cycle.moc"
