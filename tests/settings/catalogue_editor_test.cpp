#include "settings/catalogue_editor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "settings/catalogue_files.h"
#include "settings/memory_parse_list.h"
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
    std::string readFile(const char* name) const {
        return bm::readWholeFile(folder() + "/" + name).value_or("<missing>");
    }
    // North, East, West in rows 0..2 and West queued, as after a load.
    void loadNorthEastWest() {
        writeFile("news.txt",
                  "North\r\nhttp://n/\r\nn/\r\nEast\r\nhttp://e/\r\ne/\r\n"
                  "West\r\nhttp://w/\r\nw/\r\n");
        writeFile("user.txt", "West\r\n");
        m_editor.formLoad();
        bm::fillFromQueue(m_toParse, m_catalogue);
    }

    QTemporaryDir m_dir;
    bm::SiteCatalogue m_catalogue;
    bm::MemoryParseList m_toParse;
    bm::CatalogueEditor m_editor{m_catalogue, m_toParse, m_dir.path().toStdString()};
};

struct EmptyBoxCase {
    SiteEntry site;
    std::vector<std::string> messages;
};

TEST_F(CatalogueEditorTest, EmptyBoxesGiveOneMessageEachInOrderAndAddNothing) {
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
    EXPECT_TRUE(m_catalogue.rows.empty());
}

TEST_F(CatalogueEditorTest, AnIndexUrlThatIsNoHttpAddressIsRefused) {
    const Notice refused{"The site index URL must be an http or https address.", Icon::Exclamation};
    for (const char* url : {"ftp://n/", "news.example/", "http://", "file:///etc/passwd",
                            "javascript:alert(1)", "http://a b/"}) {
        const auto notices = m_editor.addSite({"North", url, "n/"});
        ASSERT_EQ(notices.size(), 1u) << url;
        EXPECT_EQ(notices[0], refused) << url;
    }
    EXPECT_TRUE(m_catalogue.rows.empty());
    for (const char* url : {"http://n/", "HTTPS://n.example:8443/YYYY/MM/DD/index.html?x=1"})
        EXPECT_TRUE(m_editor.addSite({url, url, "n/"}).empty()) << url;
    EXPECT_EQ(m_catalogue.rows.size(), 2u);
}

TEST_F(CatalogueEditorTest, ADuplicateNameIsRefusedAndOneDifferingInCaseAccepted) {
    EXPECT_TRUE(m_editor.addSite(kNorth).empty());
    const auto notices = m_editor.addSite({"North", "http://other/", "o/"});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], (Notice{"North is already in use.", Icon::Information}));
    EXPECT_TRUE(m_editor.addSite({"north", "http://other/", "o/"}).empty());
    const std::vector<SiteEntry> expected{kNorth, {"north", "http://other/", "o/"}};
    EXPECT_EQ(m_catalogue.rows, expected);
}

TEST_F(CatalogueEditorTest, QueueingAQueuedSiteIsRefused) {
    loadNorthEastWest();
    EXPECT_EQ(m_editor.queueRow(0), std::nullopt);
    const auto notice = m_editor.queueRow(2);
    EXPECT_EQ(notice, (Notice{"West is already is set for download.", Icon::Information}));
    const std::vector<QueueEntry> expected{{"West", 2}, {"North", 0}};
    EXPECT_EQ(m_catalogue.queue, expected);
}

TEST_F(CatalogueEditorTest, NoSelectedRowDoesNothing) {
    loadNorthEastWest();
    const auto before = m_catalogue.rows;
    EXPECT_EQ(m_editor.queueRow(-1), std::nullopt);
    EXPECT_EQ(m_editor.removeRow(-1), std::nullopt);
    EXPECT_EQ(m_editor.removeRow(3), std::nullopt);
    EXPECT_FALSE(m_editor.removeQueueEntry(-1));
    EXPECT_EQ(m_catalogue.rows, before);
    EXPECT_EQ(m_catalogue.queue.size(), 1u);
}

TEST_F(CatalogueEditorTest, RemovingAQueueEntryKeepsTheOthersInOrder) {
    loadNorthEastWest();
    ASSERT_EQ(m_editor.queueRow(0), std::nullopt);
    ASSERT_EQ(m_editor.queueRow(1), std::nullopt);
    EXPECT_TRUE(m_editor.removeQueueEntry(1));
    EXPECT_EQ(m_catalogue.queue, (std::vector<QueueEntry>{{"West", 2}, {"East", 1}}));
    EXPECT_FALSE(m_editor.removeQueueEntry(2));  // one past the end
    EXPECT_TRUE(m_editor.removeQueueEntry(0));
    EXPECT_EQ(m_catalogue.queue, (std::vector<QueueEntry>{{"East", 1}}));
    EXPECT_EQ(m_catalogue.rows.size(), 3u);
}

TEST_F(CatalogueEditorTest, RemovingAQueuedSiteIsRefused) {
    loadNorthEastWest();
    EXPECT_EQ(m_editor.removeRow(2),
              (Notice{"West must first be removed from your queue.", Icon::Information}));
    EXPECT_EQ(m_catalogue.rows.size(), 3u);
}

TEST_F(CatalogueEditorTest, RemovingNorthRenumbersWestInQueueAndToParse) {
    loadNorthEastWest();
    EXPECT_EQ(m_editor.removeRow(0), std::nullopt);
    const std::vector<SiteEntry> rows{kEast, kWest};
    EXPECT_EQ(m_catalogue.rows, rows);
    EXPECT_EQ(m_catalogue.queue, (std::vector<QueueEntry>{{"West", 1}}));
    EXPECT_EQ(m_toParse.entries(), (std::vector<QueueEntry>{{"West", 1}}));
}

TEST_F(CatalogueEditorTest, AToParseEntryOfARemovedSiteGoesWithIt) {
    loadNorthEastWest();
    ASSERT_TRUE(m_editor.removeQueueEntry(0));  // West leaves the queue, stays in toParse
    EXPECT_EQ(m_editor.removeRow(2), std::nullopt);
    EXPECT_TRUE(m_toParse.entries().empty());
}

TEST_F(CatalogueEditorTest, OkWritesBothFilesAndRefillsToParse) {
    loadNorthEastWest();
    ASSERT_TRUE(m_editor.addSite({"South, far", "http://s/", "s/"}).empty());
    ASSERT_EQ(m_editor.queueRow(3), std::nullopt);
    EXPECT_EQ(m_editor.accept(), std::nullopt);
    EXPECT_EQ(readFile("user.txt"), "West\r\n\"South, far\"\r\n");
    EXPECT_EQ(readFile("news.txt"),
              "North\r\nhttp://n/\r\nn/\r\nEast\r\nhttp://e/\r\ne/\r\nWest\r\nhttp://w/\r\nw/\r\n"
              "\"South, far\"\r\nhttp://s/\r\ns/\r\n");
    EXPECT_EQ(m_toParse.entries(), (std::vector<QueueEntry>{{"West", 2}, {"South, far", 3}}));
}

TEST_F(CatalogueEditorTest, OkWithAnEmptyQueueWritesAnEmptyUserFile) {
    loadNorthEastWest();
    ASSERT_TRUE(m_editor.removeQueueEntry(0));
    EXPECT_EQ(m_editor.accept(), std::nullopt);
    EXPECT_EQ(readFile("user.txt"), "");
    EXPECT_TRUE(m_toParse.entries().empty());
}

TEST_F(CatalogueEditorTest, AFailedOkChangesNoFileAndNothingInMemory) {
    loadNorthEastWest();
    ASSERT_EQ(m_editor.queueRow(0), std::nullopt);
    ASSERT_TRUE(QDir(m_dir.path()).remove("news.txt"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("news.txt"));  // cannot be replaced by a file
    const auto notice = m_editor.accept();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->icon, Icon::Critical);
    EXPECT_NE(notice->text.find("news.txt"), std::string::npos);
    EXPECT_EQ(readFile("user.txt"), "West\r\n");
    EXPECT_EQ(m_toParse.entries(), (std::vector<QueueEntry>{{"West", 2}}));
    EXPECT_EQ(m_catalogue.queue.size(), 2u);
}

TEST_F(CatalogueEditorTest, CancelReloadsTheQueueAndKeepsCatalogueChanges) {
    loadNorthEastWest();
    const std::string catalogueBefore = readFile("news.txt");
    ASSERT_EQ(m_editor.queueRow(1), std::nullopt);
    ASSERT_TRUE(m_editor.addSite({"South", "http://s/", "s/"}).empty());
    m_editor.cancel();
    EXPECT_EQ(m_catalogue.queue, (std::vector<QueueEntry>{{"West", 2}}));
    EXPECT_EQ(m_catalogue.rows.size(), 4u);
    EXPECT_EQ(m_toParse.entries(), (std::vector<QueueEntry>{{"West", 2}}));
    // Cancel writes nothing.
    EXPECT_EQ(readFile("news.txt"), catalogueBefore);
    EXPECT_EQ(readFile("user.txt"), "West\r\n");
}

TEST_F(CatalogueEditorTest, CancelWithoutAUserFileKeepsTheEditedQueue) {
    writeFile("news.txt", "North,http://n/,n/\r\n");
    m_editor.formLoad();
    ASSERT_EQ(m_editor.queueRow(0), std::nullopt);
    m_editor.cancel();
    EXPECT_EQ(m_catalogue.queue, (std::vector<QueueEntry>{{"North", 0}}));
}

TEST_F(CatalogueEditorTest, CancelDropsAQueuedSiteThatWasRemovedFromTheCatalogue) {
    loadNorthEastWest();
    ASSERT_TRUE(m_editor.removeQueueEntry(0));
    ASSERT_EQ(m_editor.removeRow(2), std::nullopt);
    m_editor.cancel();  // user.txt still names West
    EXPECT_TRUE(m_catalogue.queue.empty());
}

TEST_F(CatalogueEditorTest, ClosingDiscardsEveryChangeSinceTheLastOk) {
    loadNorthEastWest();
    ASSERT_EQ(m_editor.removeRow(0), std::nullopt);
    ASSERT_TRUE(m_editor.addSite({"South", "http://s/", "s/"}).empty());
    ASSERT_EQ(m_editor.queueRow(2), std::nullopt);
    m_editor.discard();
    EXPECT_EQ(m_catalogue.rows, (std::vector<SiteEntry>{kNorth, kEast, kWest}));
    EXPECT_EQ(m_catalogue.queue, (std::vector<QueueEntry>{{"West", 2}}));
    // toParse keeps its sites; their rows follow the rebuilt catalogue.
    EXPECT_EQ(m_toParse.entries(), (std::vector<QueueEntry>{{"West", 2}}));
}

TEST_F(CatalogueEditorTest, LoadWithoutFilesGivesAnEmptyCatalogueAndQueue) {
    m_catalogue.rows = {kNorth};
    m_catalogue.queue = {{"North", 0}};
    m_editor.formLoad();
    EXPECT_TRUE(m_catalogue.rows.empty());
    EXPECT_TRUE(m_catalogue.queue.empty());
}

}  // namespace
