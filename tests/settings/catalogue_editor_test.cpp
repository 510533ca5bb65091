/*
 * Drives CatalogueEditor against a SiteCatalogue and a temporary folder holding news.txt and
 * user.txt, checking the notices it returns and the rows and queue it leaves behind. Tests that
 * need sites call loadNorthEastWest, which writes both files and calls formLoad, so the catalogue
 * is filled from disk. Edits change only the in-memory catalogue until accept writes both files,
 * and a failed accept leaves both files as they were. Each queue entry pairs a site name with its
 * row index, and the tests check that this index follows removals and renames.
 */
#include "settings/catalogue_editor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "settings/catalogue_files.h"
#include "settings/whole_file.h"

namespace {

using bm::Notice;
using bm::QueueEntry;
using bm::SiteEntry;
using Icon = bm::Notice::Icon;

const SiteEntry kNorth{"North", "http://n/", "n/"};
const SiteEntry kEast{"East", "http://e/", "e/"};
const SiteEntry kWest{"West", "http://w/", "w/"};

class CatalogueEditorTest : public testing::Test {
protected:
    std::string folder() const { return m_dir.path().toStdString(); }
    void writeFile(const char* name, const std::string& bytes) {
        bm::writeFilesWhole({{folder() + "/" + name, bytes}});
    }
    // Gives "<missing>" for a file that cannot be read, so an empty file and an absent one compare
    // differently.
    std::string readFile(const char* name) const {
        return bm::readWholeFile(folder() + "/" + name).value_or("<missing>");
    }
    // North, East, West in rows 0..2 and West queued, as after a load.
    void loadNorthEastWest() {
        // Three rows of name, URL and mask lines with CRLF ends; user.txt then queues West by
        // name, which formLoad turns into the entry {"West", 2}.
        writeFile("news.txt",
                  "North\r\nhttp://n/\r\nn/\r\nEast\r\nhttp://e/\r\ne/\r\n"
                  "West\r\nhttp://w/\r\nw/\r\n");
        writeFile("user.txt", "West\r\n");
        m_editor.formLoad();
    }

    QTemporaryDir m_dir;
    bm::SiteCatalogue m_catalogue;
    // Declared after m_dir and m_catalogue because members are initialised in declaration order:
    // the editor is given the catalogue and the folder path, so both must exist first, and the
    // tests read their results from m_catalogue.
    bm::CatalogueEditor m_editor{m_catalogue, m_dir.path().toStdString()};
};

// One input to addSite and the notices expected for it, in the order they must come.
struct EmptyBoxCase {
    SiteEntry site;
    std::vector<std::string> messages;
};

TEST_F(CatalogueEditorTest, EmptyBoxesGiveOneMessageEachInOrderAndAddNothing) {
    // Missing boxes are reported in the fixed order name, URL, mask, one notice each; the URL "u"
    // is not an http address, yet it draws no notice while a box is empty.
    const EmptyBoxCase cases[] = {
        {{"", "", ""},
         {"You must supply a shortcut name.", "You must supply a site index URL.",
          "You must supply a news mask."}},
        {{"", "u", ""}, {"You must supply a shortcut name.", "You must supply a news mask."}},
        {{"n", "", ""}, {"You must supply a site index URL.", "You must supply a news mask."}},
        {{"n", "", "m"}, {"You must supply a site index URL."}},
        {{"n", "u", ""}, {"You must supply a news mask."}},
    };
    for (const EmptyBoxCase& c : cases) {
        const auto notices = m_editor.addSite(c.site);
        ASSERT_EQ(notices.size(), c.messages.size());
        for (std::size_t i = 0; i < notices.size(); ++i)
            EXPECT_EQ(notices[i], (Notice{c.messages[i], Icon::Exclamation}));
    }
    // Nothing was added, since every case drew a notice.
    EXPECT_TRUE(m_catalogue.rows.empty());
}

TEST_F(CatalogueEditorTest, AnIndexUrlThatIsNoHttpAddressIsRefused) {
    const Notice refused{"The site index URL must be an http or https address.", Icon::Exclamation};
    // These fail in different ways: another scheme, no scheme, no host, a space in the host; every
    // one gives the same single notice.
    for (const char* url : {"ftp://n/", "news.example/", "http://", "file:///etc/passwd",
                            "javascript:alert(1)", "http://a b/"}) {
        const auto notices = m_editor.addSite({"North", url, "n/"});
        ASSERT_EQ(notices.size(), 1u) << url;
        EXPECT_EQ(notices[0], refused) << url;
    }
    EXPECT_TRUE(m_catalogue.rows.empty());
    // The URL doubles as the name, so the two accepted adds do not clash by name; scheme case, a
    // port and a query are all allowed.
    for (const char* url : {"http://n/", "HTTPS://n.example:8443/YYYY/MM/DD/index.html?x=1"})
        EXPECT_TRUE(m_editor.addSite({url, url, "n/"}).empty()) << url;
    EXPECT_EQ(m_catalogue.rows.size(), 2u);
}

TEST_F(CatalogueEditorTest, ADuplicateNameIsRefusedAndOneDifferingInCaseAccepted) {
    EXPECT_TRUE(m_editor.addSite(kNorth).empty());
    const auto notices = m_editor.addSite({"North", "http://other/", "o/"});
    ASSERT_EQ(notices.size(), 1u);
    // A clash is an Information notice, not an Exclamation like a missing box.
    EXPECT_EQ(notices[0], (Notice{"North is already in use.", Icon::Information}));
    // Names compare case-sensitively, so "north" is a new site.
    EXPECT_TRUE(m_editor.addSite({"north", "http://other/", "o/"}).empty());
    const std::vector<SiteEntry> expected{kNorth, {"north", "http://other/", "o/"}};
    EXPECT_EQ(m_catalogue.rows, expected);
}

TEST_F(CatalogueEditorTest, QueueingAQueuedSiteIsRefused) {
    loadNorthEastWest();
    // nullopt means the site was queued; the entry is appended after West, which formLoad queued.
    EXPECT_EQ(m_editor.queueSite("North"), std::nullopt);
    const auto notice = m_editor.queueSite("West");
    // Queueing West again leaves the queue as it was.
    EXPECT_EQ(notice, (Notice{"West is already is set for download.", Icon::Information}));
    const std::vector<QueueEntry> expected{{"West", 2}, {"North", 0}};
    EXPECT_EQ(m_catalogue.queue, expected);
}

TEST_F(CatalogueEditorTest, ANameNoSiteBearsDoesNothing) {
    loadNorthEastWest();
    const auto before = m_catalogue.rows;
    // Names are compared exactly: "west" is not West.
    for (const char* name : {"", "Nowhere", "west"}) {
        EXPECT_EQ(m_editor.queueSite(name), std::nullopt) << name;
        EXPECT_EQ(m_editor.removeSite(name), std::nullopt) << name;
        EXPECT_FALSE(m_editor.unqueueSite(name)) << name;
        EXPECT_FALSE(m_editor.moveQueued(name, 0)) << name;
        // changeSite on an unknown name gives no notice at all, so an empty result here does not
        // mean a change was made; the checks below show nothing moved.
        EXPECT_TRUE(m_editor.changeSite(name, {"Other", "http://o/", "o/"}).empty()) << name;
    }
    EXPECT_EQ(m_catalogue.rows, before);
    EXPECT_EQ(m_catalogue.queue, (std::vector<QueueEntry>{{"West", 2}}));
}

TEST_F(CatalogueEditorTest, RemovingAQueueEntryKeepsTheOthersInOrder) {
    loadNorthEastWest();
    ASSERT_EQ(m_editor.queueSite("North"), std::nullopt);
    ASSERT_EQ(m_editor.queueSite("East"), std::nullopt);
    EXPECT_TRUE(m_editor.unqueueSite("North"));
    EXPECT_EQ(m_catalogue.queue, (std::vector<QueueEntry>{{"West", 2}, {"East", 1}}));
    EXPECT_FALSE(m_editor.unqueueSite("North"));  // no longer queued
    EXPECT_TRUE(m_editor.unqueueSite("West"));
    EXPECT_EQ(m_catalogue.queue, (std::vector<QueueEntry>{{"East", 1}}));
    // Unqueueing never touches the rows.
    EXPECT_EQ(m_catalogue.rows.size(), 3u);
}

TEST_F(CatalogueEditorTest, QueuedSitesMoveToAPosition) {
    loadNorthEastWest();
    ASSERT_EQ(m_editor.queueSite("North"), std::nullopt);
    ASSERT_EQ(m_editor.queueSite("East"), std::nullopt);
    struct Move {
        const char* name;
        std::size_t index;
        std::vector<QueueEntry> queue;
    };
    // Applied in order, each starting from the queue the last one left. From West, North, East,
    // moving East to 0 gives East, West, North; 99 is past the end, so East goes last; North
    // already stands at 1; West at 0 is taken out, leaving North, East, and put back at 1.
    const std::vector<Move> moves = {
        {"East", 0, {{"East", 1}, {"West", 2}, {"North", 0}}},
        {"East", 99, {{"West", 2}, {"North", 0}, {"East", 1}}},  // past the end: last
        {"North", 1, {{"West", 2}, {"North", 0}, {"East", 1}}},  // where it stands
        {"West", 1, {{"North", 0}, {"West", 2}, {"East", 1}}},
    };
    for (const Move& move : moves) {
        EXPECT_TRUE(m_editor.moveQueued(move.name, move.index)) << move.name;
        EXPECT_EQ(m_catalogue.queue, move.queue) << move.name << " to " << move.index;
    }
    EXPECT_EQ(m_editor.accept(), std::nullopt);
    // accept writes the queue's names in their final order, one per CRLF line.
    EXPECT_EQ(readFile("user.txt"), "North\r\nWest\r\nEast\r\n");
}

TEST_F(CatalogueEditorTest, RemovingAQueuedSiteIsRefused) {
    loadNorthEastWest();
    // A queued site cannot be removed; the Information notice names it and all three rows stay.
    EXPECT_EQ(m_editor.removeSite("West"),
              (Notice{"West must first be removed from your queue.", Icon::Information}));
    EXPECT_EQ(m_catalogue.rows.size(), 3u);
}

TEST_F(CatalogueEditorTest, RemovingNorthKeepsWestQueuedAtItsNewRow) {
    loadNorthEastWest();
    // Removing row 0 shifts East and West up, so West's queue entry must drop from row 2 to row 1
    // to keep pointing at West.
    EXPECT_EQ(m_editor.removeSite("North"), std::nullopt);
    const std::vector<SiteEntry> rows{kEast, kWest};
    EXPECT_EQ(m_catalogue.rows, rows);
    EXPECT_EQ(m_catalogue.queue, (std::vector<QueueEntry>{{"West", 1}}));
}

TEST_F(CatalogueEditorTest, AChangedSiteIsCheckedAndItsQueueEntryFollowsItsName) {
    loadNorthEastWest();
    // Renaming West to East clashes, and an ftp URL is refused with one notice; after both
    // refusals the rows are unchanged.
    EXPECT_EQ(m_editor.changeSite("West", {"East", "http://w/", "w/"}),
              (std::vector<Notice>{{"East is already in use.", Icon::Information}}));
    EXPECT_EQ(m_editor.changeSite("West", {"West", "ftp://w/", "w/"}).size(), 1u);
    EXPECT_EQ(m_catalogue.rows, (std::vector<SiteEntry>{kNorth, kEast, kWest}));
    // Its own name is no clash; a new one carries the queue entry along.
    EXPECT_TRUE(m_editor.changeSite("West", {"West", "http://w2/", "w2/"}).empty());
    EXPECT_TRUE(m_editor.changeSite("West", {"Far West", "http://w2/", "w2/"}).empty());
    EXPECT_EQ(m_catalogue.rows[2], (SiteEntry{"Far West", "http://w2/", "w2/"}));
    // The renamed entry keeps row 2 and takes the new name.
    EXPECT_EQ(m_catalogue.queue, (std::vector<QueueEntry>{{"Far West", 2}}));
}

TEST_F(CatalogueEditorTest, AFeedNeedsNoMaskAPageDoes) {
    // An empty mask passes for each of these four feed-like URLs but not for an .html page, which
    // draws the missing-mask notice and is not added.
    EXPECT_TRUE(m_editor.addSite({"Feed", "http://f.example/feed.xml", ""}).empty());
    EXPECT_TRUE(m_editor.addSite({"Atom", "https://a.example/atom", ""}).empty());
    EXPECT_TRUE(m_editor.addSite({"Json", "https://j.example/feed.json", ""}).empty());
    EXPECT_TRUE(m_editor.addSite({"Gzipped", "https://s.example/news-sitemap.xml.gz", ""}).empty());
    EXPECT_EQ(m_editor.addSite({"Page", "http://p.example/index.html", ""}),
              (std::vector<Notice>{{"You must supply a news mask.", Icon::Exclamation}}));
    EXPECT_EQ(m_catalogue.rows.size(), 4u);
}

TEST_F(CatalogueEditorTest, OkWritesBothFiles) {
    loadNorthEastWest();
    // The comma in the name makes both files quote it; the new row goes after the loaded three,
    // and its queue entry goes after West.
    ASSERT_TRUE(m_editor.addSite({"South, far", "http://s/", "s/"}).empty());
    ASSERT_EQ(m_editor.queueSite("South, far"), std::nullopt);
    EXPECT_EQ(m_editor.accept(), std::nullopt);
    EXPECT_EQ(readFile("user.txt"), "West\r\n\"South, far\"\r\n");
    EXPECT_EQ(readFile("news.txt"),
              "North\r\nhttp://n/\r\nn/\r\nEast\r\nhttp://e/\r\ne/\r\nWest\r\nhttp://w/\r\nw/\r\n"
              "\"South, far\"\r\nhttp://s/\r\ns/\r\n");
}

TEST_F(CatalogueEditorTest, OkWithAnEmptyQueueWritesAnEmptyUserFile) {
    loadNorthEastWest();
    ASSERT_TRUE(m_editor.unqueueSite("West"));
    EXPECT_EQ(m_editor.accept(), std::nullopt);
    // An empty queue still writes user.txt, empty, rather than leaving West's line or deleting the
    // file, which readFile would show as "<missing>".
    EXPECT_EQ(readFile("user.txt"), "");
}

TEST_F(CatalogueEditorTest, AFailedOkChangesNoFile) {
    loadNorthEastWest();
    ASSERT_EQ(m_editor.queueSite("North"), std::nullopt);
    // Putting a folder where news.txt was makes writing news.txt fail.
    ASSERT_TRUE(QDir(m_dir.path()).remove("news.txt"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("news.txt"));  // cannot be replaced by a file
    // The failure comes back as a Critical notice naming the file; user.txt, which would have
    // gained North, keeps its old line, and the in-memory queue keeps both entries.
    const auto notice = m_editor.accept();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->icon, Icon::Critical);
    EXPECT_NE(notice->text.find("news.txt"), std::string::npos);
    EXPECT_EQ(readFile("user.txt"), "West\r\n");
    EXPECT_EQ(m_catalogue.queue.size(), 2u);
}

TEST_F(CatalogueEditorTest, LoadWithoutFilesGivesAnEmptyCatalogueAndQueue) {
    // With neither file in the folder, formLoad clears the rows and queue that were there rather
    // than keeping them.
    m_catalogue.rows = {kNorth};
    m_catalogue.queue = {{"North", 0}};
    m_editor.formLoad();
    EXPECT_TRUE(m_catalogue.rows.empty());
    EXPECT_TRUE(m_catalogue.queue.empty());
}

}  // namespace
