// The controller without any widget, on QCoreApplication: start-up from each
// kind of data folder, Save Options, the catalogue's draft, the queue's
// order, Start and Stop, and OPML.
#include "app/controller.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "app/opml.h"
#include "same_story_texts.h"
#include "settings/whole_file.h"
#include "support/fake_build_phase.h"
#include "support/fake_transfer.h"
#include "support/recording_messages.h"
#include "text/failure.h"

namespace bm {
namespace {

using test::FakeBuildPhase;
using test::FakeTransfer;
using test::RecordingMessages;

// The clock always reports 9 March 2024, so dated titles and masks in a cycle give the same result
// on any day.
class FixedDateClock : public SystemClock {
public:
    CivilDate today() const override { return {2024, 3, 9}; }
};

// a1.html, linked from this index, resolves to kArticle, so a cycle fetches these two addresses in
// turn.
const std::string kIndex = "http://news.example/index.html";
const std::string kArticle = "http://news.example/a1.html";

// A data folder of its own: BRINDLEMARK_HOME names it while it lives.
class HomeFolder : public QTemporaryDir {
public:
    // The variable is set on construction and unset on destruction, so the controller finds this
    // folder only while the fixture lives.
    HomeFolder() { qputenv("BRINDLEMARK_HOME", path().toUtf8()); }
    ~HomeFolder() { qunsetenv("BRINDLEMARK_HOME"); }
};

// A controller over a data folder of its own.
class ControllerTest : public testing::Test {
protected:
    // Notices from the controller go to m_messages, where the tests read their text and icon.
    ControllerTest() { m_controller.setMessages(&m_messages); }

    std::string file(const std::string& name) const {
        return m_home.path().toStdString() + "/" + name;
    }
    void write(const std::string& name, const std::string& bytes) {
        writeFilesWhole({{file(name), bytes}});
    }
    // A missing file reads as "<missing>", so a comparison fails with a visible value instead of
    // throwing.
    std::string read(const std::string& name) const {
        return readWholeFile(file(name)).value_or("<missing>");
    }
    // Options that pass the cycle's checks, and one queued site.
    void writeOneSite() {
        // Each site takes three CR LF lines: name, index address and mask. user.txt lists the
        // queued names.
        write("news.txt", "Harbour\r\n" + kIndex + "\r\nhttp://news.example/a\r\n");
        write("user.txt", "Harbour\r\n");
        // The script is made executable by its owner only. options.dat points to it as the
        // paperback path.
        write("paperback", "#!/bin/sh\n");
        QFile::setPermissions(QString::fromStdString(file("paperback")),
                              QFile::ReadOwner | QFile::ExeOwner);
        // options.dat has eleven lines: title, five flag lines, an empty line, output file,
        // paperback path, output folder and output file name. The save test shows that the fifth
        // line holds the error-dialog flag.
        write("options.dat", "DD.MM.YYYY\r\n 1 \r\n 1 \r\n 0 \r\n 0 \r\n 0 \r\n\r\n" +
                                 file("ZARN.pkg") + "\r\n" + file("paperback") + "\r\n" +
                                 m_home.path().toStdString() + "/\r\nZARN.pkg\r\n");
        m_transfer.page(kIndex, "<title>Harbour</title><a href=\"a1.html\">Ferry</a>");
        m_transfer.page(kArticle, "<title>Ferry</title><!-- TextStart -->Runs.<!-- TextEnd -->");
    }
    // Polls for up to 20 seconds. Each pass delivers the fake transfer's pending replies and then
    // runs Qt events for up to 20 ms, so both the replies and the slots they trigger make
    // progress. It returns the final check for the caller to assert.
    bool runUntil(const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 20'000) {
            m_transfer.deliverAll();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return done();
    }
    // The names come back in queue order, which is the order the queue tests compare.
    std::vector<std::string> queued() const {
        std::vector<std::string> names;
        for (const QueueEntry& entry : m_controller.state().catalogue().queue)
            names.push_back(entry.name);
        return names;
    }

    // The home folder is declared first, so it is built before the controller reads it and removed
    // only after the controller is destroyed.
    HomeFolder m_home;
    FakeTransfer m_transfer;
    FixedDateClock m_clock;
    // The builder takes the clock, which is declared just above it.
    FakeBuildPhase m_builder{m_clock};
    std::ostringstream m_log;
    RecordingMessages m_messages;
    // Declared last because it takes references to the transfer, clock, builder and log declared
    // before it.
    Controller m_controller{{m_transfer, m_clock, m_builder, nullptr, {}, &m_log}};
};

// An empty folder still starts up. It shows one greeting, keeps the default options and has no
// site rows.
TEST_F(ControllerTest, AnEmptyFolderGreetsAndKeepsTheDefaults) {
    ASSERT_TRUE(m_controller.startUp({}));
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text.rfind("It seems you are running this program", 0), 0u);
    EXPECT_EQ(m_controller.state().options(), Options{});
    EXPECT_TRUE(m_controller.state().catalogue().rows.empty());
    EXPECT_EQ(m_controller.state().status(), "Not connected.");
}

// A folder with stored files shows no greeting, and fills the options, the queue and the sites
// model from them.
TEST_F(ControllerTest, AStoredFolderIsReadWithoutGreeting) {
    writeOneSite();
    ASSERT_TRUE(m_controller.startUp({}));
    EXPECT_TRUE(m_messages.shown.empty());
    EXPECT_EQ(m_controller.state().options().outputFile, file("ZARN.pkg"));
    EXPECT_FALSE(m_controller.state().options().closeAfterCycle);
    EXPECT_EQ(queued(), std::vector<std::string>{"Harbour"});
    ASSERT_EQ(m_controller.state().sites().rowCount(), 1);
    EXPECT_EQ(m_controller.state().sites().row(0).name, "Harbour");
}

// " yes " on the sixth line cannot be read as a flag. The error shows in the status line, not as a
// notice, and the lines after it are still read.
TEST_F(ControllerTest, AnUnreadableLineIsToldAndStartUpGoesOn) {
    write("options.dat",
          "Title\r\n 1 \r\n 1 \r\n 0 \r\n 0 \r\n yes \r\n\r\n/o.pkg\r\n/p\r\n/\r\no.pkg\r\n");
    ASSERT_TRUE(m_controller.startUp({}));
    EXPECT_TRUE(m_messages.shown.empty());
    EXPECT_EQ(m_controller.state().status().rfind("An error occurred: ", 0), 0u);
    EXPECT_EQ(m_controller.state().options().bookTitle, "Title");
    EXPECT_EQ(m_controller.state().options().paperbackPath, "/p");
}

TEST_F(ControllerTest, SaveOptionsWritesTheTypedOutputFileOnItsThreeLines) {
    writeOneSite();
    ASSERT_TRUE(m_controller.startUp({}));
    m_controller.setBookTitle("Evening DD.MM");
    m_controller.setOutputFile("/books/day/newsMMDD.epub");
    m_controller.setShowErrorDialogs(true);
    ASSERT_TRUE(m_controller.saveOptions());
    std::istringstream lines(read("options.dat"));
    std::vector<std::string> stored;
    for (std::string line; std::getline(lines, line);) stored.push_back(line);
    // getline splits on LF only, so each stored line keeps its CR. There must be exactly the
    // eleven lines.
    ASSERT_EQ(stored.size(), 11u);
    EXPECT_EQ(stored[0], "Evening DD.MM\r");
    EXPECT_EQ(stored[4], " 1 \r");
    EXPECT_EQ(stored[7], "/books/day/newsMMDD.epub\r");
    EXPECT_EQ(stored[9], "/books/day/\r");
    EXPECT_EQ(stored[10], "newsMMDD.epub\r");
}

// A proxy setting that is refused gives an Exclamation notice and leaves options.dat as it was. A
// write that fails, because options.dat has been replaced by a folder, gives a Critical notice
// naming the file.
TEST_F(ControllerTest, SaveOptionsReportsRefusalsAndFailures) {
    writeOneSite();
    ASSERT_TRUE(m_controller.startUp({}));
    const std::string before = read("options.dat");
    m_controller.setProxyServer("\"proxy\"");
    EXPECT_FALSE(m_controller.saveOptions());
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].icon, Notice::Icon::Exclamation);
    EXPECT_NE(m_messages.shown[0].text.find("Proxy"), std::string::npos);
    EXPECT_EQ(read("options.dat"), before);

    m_controller.setProxyServer("");
    ASSERT_TRUE(QFile::remove(QString::fromStdString(file("options.dat"))));
    ASSERT_TRUE(QDir(m_home.path()).mkdir(QStringLiteral("options.dat")));
    EXPECT_FALSE(m_controller.saveOptions());
    ASSERT_EQ(m_messages.shown.size(), 2u);
    EXPECT_EQ(m_messages.shown[1].icon, Notice::Icon::Critical);
    EXPECT_NE(m_messages.shown[1].text.find("options.dat"), std::string::npos);
}

TEST_F(ControllerTest, CancelThrowsTheDraftAwayAndOkWritesIt) {
    writeOneSite();
    ASSERT_TRUE(m_controller.startUp({}));
    const std::string news = read("news.txt");
    m_controller.beginCatalogueEdit();
    EXPECT_TRUE(
        m_controller.addSite({"Valley", "http://valley.example/", "http://valley.example/a"}));
    EXPECT_TRUE(m_controller.queueSite("Valley"));
    // The draft changes; the catalogue in force does not.
    EXPECT_EQ(m_controller.state().catalogueDraft()->rows.size(), 2u);
    EXPECT_EQ(m_controller.state().catalogue().rows.size(), 1u);
    m_controller.cancelCatalogueEdit();
    EXPECT_EQ(m_controller.state().catalogueDraft(), nullptr);
    EXPECT_EQ(m_controller.state().catalogue().rows.size(), 1u);
    EXPECT_EQ(read("news.txt"), news);

    m_controller.beginCatalogueEdit();
    EXPECT_TRUE(
        m_controller.addSite({"Valley", "http://valley.example/", "http://valley.example/a"}));
    EXPECT_TRUE(m_controller.queueSite("Valley"));
    // A refused edit is said, and changes nothing.
    EXPECT_FALSE(m_controller.addSite({"Valley", "http://other.example/", "m"}));
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, "Valley is already in use.");
    EXPECT_TRUE(m_controller.acceptCatalogueEdit());
    EXPECT_EQ(queued(), (std::vector<std::string>{"Harbour", "Valley"}));
    EXPECT_EQ(read("user.txt"), "Harbour\r\nValley\r\n");
    EXPECT_EQ(m_controller.state().sites().rowCount(), 2);
}

// North, East, West becomes West, North, East after West moves to 0. Moving North to 99, past the
// end, puts it last: West, East, North.
TEST_F(ControllerTest, TheQueueKeepsTheOrderItIsGiven) {
    writeOneSite();
    write("news.txt",
          "North\r\nhttp://n/\r\nn/\r\nEast\r\nhttp://e/\r\ne/\r\n"
          "West\r\nhttp://w/\r\nw/\r\n");
    write("user.txt", "North\r\nEast\r\nWest\r\n");
    ASSERT_TRUE(m_controller.startUp({}));
    m_controller.beginCatalogueEdit();
    EXPECT_TRUE(m_controller.moveQueued("West", 0));
    EXPECT_TRUE(m_controller.moveQueued("North", 99));
    EXPECT_TRUE(m_controller.acceptCatalogueEdit());
    EXPECT_EQ(queued(), (std::vector<std::string>{"West", "East", "North"}));
    EXPECT_EQ(read("user.txt"), "West\r\nEast\r\nNorth\r\n");
    const SitesModel& sites = m_controller.state().sites();
    ASSERT_EQ(sites.rowCount(), 3);
    EXPECT_EQ(sites.row(0).name, "West");
    EXPECT_EQ(sites.row(2).name, "North");
}

// The cycle runs on the fake transfer until it ends. The one article must end Done, and one build
// job must be handed to the fake builder.
TEST_F(ControllerTest, StartBuildsTheBook) {
    writeOneSite();
    ASSERT_TRUE(m_controller.startUp({}));
    m_controller.startCycle();
    ASSERT_TRUE(runUntil([&] { return !m_controller.cycleRunning(); }));
    EXPECT_EQ(m_controller.lastCycleResult(), std::optional(CycleResult::Built));
    EXPECT_EQ(m_controller.state().articles().rowCount(), 1);
    EXPECT_EQ(m_controller.state().articles().row(0).state, ArticleState::Done);
    EXPECT_EQ(m_builder.jobs.size(), 1u);
}

// Both articles carry the same wire text. The second is marked SameStory, with sameAs 1, the row
// number shown as "#1". The first article's text is over 600 bytes.
TEST_F(ControllerTest, TheArticlesTableTellsTheSameStoryAndASize) {
    writeOneSite();
    m_transfer.page(kIndex,
                    "<title>Harbour</title><a href=\"a1.html\">Ferry</a>"
                    "<a href=\"a2.html\">Ferry again</a>");
    std::string story;
    for (const std::string& paragraph : test::kWireStory) story += "<p>" + paragraph + "</p>";
    m_transfer.page(kArticle,
                    "<title>Reservoir</title><!-- TextStart -->" + story + "<!-- TextEnd -->");
    m_transfer.page(
        "http://news.example/a2.html",
        "<title>Reservoir lowered</title><!-- TextStart -->" + story + "<!-- TextEnd -->");
    ASSERT_TRUE(m_controller.startUp({}));
    m_controller.startCycle();
    ASSERT_TRUE(runUntil([&] { return !m_controller.cycleRunning(); }));
    const ArticlesModel& articles = m_controller.state().articles();
    ASSERT_EQ(articles.rowCount(), 2);
    EXPECT_EQ(articles.row(0).state, ArticleState::Done);
    EXPECT_GT(articles.row(0).textBytes, std::size_t{600});
    EXPECT_EQ(articles.row(1).state, ArticleState::SameStory);
    EXPECT_EQ(articles.row(1).sameAs, 1);
    EXPECT_EQ(articles.index(1, ArticlesModel::StateColumn).data().toString(),
              QStringLiteral("same story as #1"));
}

// The wait ends once temp.dat exists, which means the cycle is under way and the article fetch is
// stalled. Stop must end the cycle at once, without any more event processing, and no book must be
// built.
TEST_F(ControllerTest, StopEndsAtOnceWhileAServerStalls) {
    writeOneSite();
    ASSERT_TRUE(m_controller.startUp({}));
    m_transfer.stall(kArticle);
    m_controller.startCycle();
    // Under way once the book source has begun; the article's server stalls.
    ASSERT_TRUE(runUntil([&] { return QFile::exists(QString::fromStdString(file("temp.dat"))); }));
    m_controller.stopCycle();
    EXPECT_FALSE(m_controller.cycleRunning());
    EXPECT_EQ(m_controller.lastCycleResult(), std::optional(CycleResult::Stopped));
    EXPECT_EQ(m_controller.state().status(), "User stopped process before session completed.");
    EXPECT_TRUE(m_builder.jobs.empty());
}

TEST_F(ControllerTest, AnOpmlFileJoinsTheCatalogueAndABrokenOneChangesNothing) {
    writeOneSite();
    ASSERT_TRUE(m_controller.startUp({}));
    write("feeds.opml",
          "<?xml version=\"1.0\"?><opml version=\"2.0\"><body>"
          "<outline text=\"Harbour\" xmlUrl=\"http://harbour.example/rss.xml\"/></body></opml>");
    EXPECT_TRUE(m_controller.importOpml(file("feeds.opml")));
    ASSERT_EQ(m_controller.state().catalogue().rows.size(), 2u);
    // The name is taken: made unique.
    EXPECT_EQ(m_controller.state().catalogue().rows[1].name, "Harbour (2)");
    EXPECT_NE(read("news.txt").find("http://harbour.example/rss.xml"), std::string::npos);

    const std::string news = read("news.txt");
    write("broken.opml", "<opml version=\"2.0\"><body>\n<outline text=\"x\"\n</body>");
    // Cleared so the count below covers only the broken import.
    m_messages.shown.clear();
    EXPECT_FALSE(m_controller.importOpml(file("broken.opml")));
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_NE(m_messages.shown[0].text.find("broken.opml, line "), std::string::npos);
    EXPECT_EQ(m_controller.state().catalogue().rows.size(), 2u);
    EXPECT_EQ(read("news.txt"), news);
}

// Writing the catalogue as OPML and reading it back gives the same rows, including the mask and
// the escaped ampersand. A second import adds nothing and counts both feeds as already there.
TEST(Opml, ARoundTripKeepsNamesAddressesAndMasks) {
    SiteCatalogue catalogue;
    catalogue.rows = {{"Harbour", "http://h.example/index.html", "http://h.example/DD/"},
                      {"Feed & Co", "https://f.example/feed.xml", ""}};
    const std::string document = opmlDocument(catalogue);
    EXPECT_NE(document.find("version=\"2.0\""), std::string::npos);
    SiteCatalogue back;
    const OpmlImport imported = importOpml(document, "out.opml", back);
    EXPECT_EQ(imported.added, (std::vector<std::string>{"Harbour", "Feed & Co"}));
    EXPECT_EQ(back.rows, catalogue.rows);
    // Again: every feed is there already, and counted.
    const OpmlImport again = importOpml(document, "out.opml", back);
    EXPECT_TRUE(again.added.empty());
    EXPECT_EQ(again.alreadyThere, 2);
    EXPECT_EQ(back.rows.size(), 2u);
}

// Outlines without xmlUrl act only as folders. A title serves as the name when text is absent. A
// second outline with the same xmlUrl is counted in alreadyThere and not added.
TEST(Opml, NestedOutlinesAreFlattenedAndEachFeedTakenOnce) {
    const std::string document =
        "<opml version=\"1.0\"><head/><body>"
        "<outline text=\"News\"><outline title=\"Port\" xmlUrl=\"http://p.example/rss\"/>"
        "<outline text=\"Deep\"><outline text=\"Hill\" xmlUrl=\"http://hill.example/atom\"/>"
        "</outline></outline>"
        "<outline text=\"Again\" xmlUrl=\"http://p.example/rss\"/></body></opml>";
    SiteCatalogue catalogue;
    const OpmlImport imported = importOpml(document, "f.opml", catalogue);
    EXPECT_EQ(imported.added, (std::vector<std::string>{"Port", "Hill"}));
    EXPECT_EQ(imported.alreadyThere, 1);
    ASSERT_EQ(catalogue.rows.size(), 2u);
    EXPECT_EQ(catalogue.rows[1], (SiteEntry{"Hill", "http://hill.example/atom", ""}));
}

// The entity points at a local file holding a feed address. Whether importOpml throws or returns,
// no row may contain that address.
TEST(Opml, ExternalEntitiesAreNeverRead) {
    QTemporaryDir dir;
    const std::string secret = dir.path().toStdString() + "/secret.txt";
    writeFilesWhole({{secret, "http://secret.example/feed"}});
    const std::string document =
        "<?xml version=\"1.0\"?><!DOCTYPE opml [<!ENTITY x SYSTEM \"file://" + secret +
        "\">]><opml version=\"2.0\"><body>"
        "<outline text=\"S\" xmlUrl=\"&x;\"/></body></opml>";
    SiteCatalogue catalogue;
    try {
        importOpml(document, "evil.opml", catalogue);
    } catch (const Failure&) {
        // Refusing the document is as good as leaving the entity unread.
    }
    for (const SiteEntry& row : catalogue.rows)
        EXPECT_EQ(row.indexUrl.find("secret.example"), std::string::npos);
}

// Empty text, plain text, HTML and a cut-short OPML document must each throw a Failure whose
// description starts with the file name and a line number, and must add no rows.
TEST(Opml, NotOpmlIsRefusedWithTheFileAndLine) {
    const std::vector<std::string> documents = {
        "",
        "plain text",
        "<html><body/></html>",
        "<opml version=\"2.0\">\n<body>\n<outline",
    };
    for (const std::string& document : documents) {
        SiteCatalogue catalogue;
        try {
            importOpml(document, "bad.opml", catalogue);
            ADD_FAILURE() << "taken: " << document;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.description().rfind("bad.opml, line ", 0), 0u)
                << failure.description();
        }
        EXPECT_TRUE(catalogue.rows.empty());
    }
}

// This program links Qt Core and no more: the controller needs no widget.
TEST(Headless, TheControllerLoadsNoWidgetsOrGuiLibrary) {
    // /proc/self/maps lists every file mapped into this process, including every shared library
    // loaded so far.
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    EXPECT_EQ(text.str().find("libQt6Widgets"), std::string::npos);
    EXPECT_EQ(text.str().find("libQt6Gui"), std::string::npos);
}

}  // namespace
}  // namespace bm

int main(int argc, char** argv) {
    // QCoreApplication is used, not the GUI application class, so the Headless test can check that
    // no GUI library was loaded.
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
