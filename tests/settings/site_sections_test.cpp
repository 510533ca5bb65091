// The sites' own sections of brindlemark.ini: read through QSettings,
// written back as text, following the catalogue's edits.
#include "settings/site_sections.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "settings/catalogue_editor.h"
#include "settings/catalogue_files.h"
#include "settings/whole_file.h"

namespace bm {
namespace {

// Three sites of three lines each: a name, an address, and a third line that is empty or an
// address. The names hold '/' and brackets, which must be encoded in section names.
const std::string kNews =
    "Harbour Post\r\nhttp://h.example/feed.xml\r\n\r\n"
    "Valley/Courier\r\nhttp://v.example/\r\nhttp://v.example/YYYY/\r\n"
    "Tide [Tables]\r\nhttp://t.example/rss\r\n\r\n";
// Holds a comment, a section that is not a site, sections for two sites, a section for "Gone" that
// has no site in news.txt, an unknown key Future, and an Images value that is not a boolean. There
// is no blank line after the last section.
const std::string kIni =
    "; mine\n[Harvest]\nConnections=3\n\n"
    "[Site Harbour Post]\nMaxArticles=3\nFuture=kept\nInclude=\"/^Opinion:/\"\n\n"
    "[Site Valley%2FCourier]\nImages=perhaps\nFollowPages=false\n\n"
    "[Site Gone]\nMaxArticles=1\n";

class SiteSectionsTest : public ::testing::Test {
protected:
    // Every test starts from these two files, already loaded into m_catalogue.
    SiteSectionsTest() {
        writeFilesWhole({{file("news.txt"), kNews}, {file("brindlemark.ini"), kIni}});
        m_catalogue = loadCatalogueFiles(m_dir.path().toStdString());
    }
    std::string file(const char* name) const {
        return m_dir.filePath(QLatin1String(name)).toStdString();
    }
    std::string ini() const { return readWholeFile(file("brindlemark.ini")).value_or(""); }
    // Each call makes a new editor over m_catalogue and the folder.
    CatalogueEditor editor() { return CatalogueEditor(m_catalogue, m_dir.path().toStdString()); }

    QTemporaryDir m_dir;
    SiteCatalogue m_catalogue;
};

// The quotes around Include are stripped. Valley's bad Images is reported once and left unset,
// Tide has no section and gets defaults, and Gone is not loaded because no site bears its name.
TEST_F(SiteSectionsTest, EachSiteReadsItsSectionAndABadValueIsReportedAndUnset) {
    SiteSettings harbour;
    harbour.maxArticles = 3;
    harbour.include = "/^Opinion:/";
    SiteSettings valley;
    valley.followPages = false;
    EXPECT_EQ(siteSettingsOf(m_catalogue, "Harbour Post"), harbour);
    EXPECT_EQ(siteSettingsOf(m_catalogue, "Valley/Courier"), valley);
    EXPECT_EQ(siteSettingsOf(m_catalogue, "Tide [Tables]"), SiteSettings{});
    EXPECT_FALSE(m_catalogue.siteSettings.contains("Gone"));
    const std::vector<std::string> expected{
        "brindlemark.ini: [Site Valley%2FCourier] Images=perhaps is not true or false; the site "
        "takes the global value."};
    EXPECT_EQ(m_catalogue.siteSettingProblems, expected);
    EXPECT_EQ(unreadReports(m_catalogue), expected);
}

TEST_F(SiteSectionsTest, TheSectionFollowsEveryEditOfTheCatalogue) {
    // edit is a plain function pointer, which the captureless lambdas below convert to.
    struct Case {
        const char* what;
        void (*edit)(CatalogueEditor&);
        std::string ini;
    };
    // The section bodies as kIni holds them, reused in the expected files.
    const std::string harbour = "MaxArticles=3\nFuture=kept\nInclude=\"/^Opinion:/\"\n\n";
    const std::string valley = "Images=perhaps\nFollowPages=false\n\n";
    // Section names in the expected text encode '/' as %2F, ';' as %3B, '[' as %5B and ']' as %5D.
    const std::vector<Case> cases{
        {"nothing changed: the file stays byte for byte", [](CatalogueEditor&) {}, kIni},
        {"renamed: its section, unknown key and all, takes the new name",
         [](CatalogueEditor& e) {
             e.changeSite("Harbour Post", {"Harbour Daily", "http://h.example/feed.xml", ""});
         },
         "; mine\n[Harvest]\nConnections=3\n\n[Site Harbour Daily]\n" + harbour +
             "[Site Valley%2FCourier]\n" + valley + "[Site Gone]\nMaxArticles=1\n"},
        {"renamed twice, and the old name taken by a new site that starts afresh",
         [](CatalogueEditor& e) {
             // The section follows each rename, from Harbour Post to A to "B; C". The later new
             // "Harbour Post" gets no section, so the old one is not handed back to it.
             e.changeSite("Harbour Post", {"A", "http://h.example/feed.xml", ""});
             e.changeSite("A", {"B; C", "http://h.example/feed.xml", ""});
             e.addSite({"Harbour Post", "http://new.example/feed.xml", ""});
         },
         "; mine\n[Harvest]\nConnections=3\n\n[Site B%3B C]\n" + harbour +
             "[Site Valley%2FCourier]\n" + valley + "[Site Gone]\nMaxArticles=1\n"},
        {"removed: its section goes", [](CatalogueEditor& e) { e.removeSite("Valley/Courier"); },
         "; mine\n[Harvest]\nConnections=3\n\n[Site Harbour Post]\n" + harbour +
             "[Site Gone]\nMaxArticles=1\n"},
        {"a stale section of a new site's name goes",
         [](CatalogueEditor& e) {
             // Adding a site named Gone drops the stale [Site Gone] section instead of adopting
             // it.
             e.addSite({"Gone", "http://g.example/rss", ""});
         },
         "; mine\n[Harvest]\nConnections=3\n\n[Site Harbour Post]\n" + harbour +
             "[Site Valley%2FCourier]\n" + valley},
        {"set and unset: unknown keys and the unread line stay; an emptied section goes",
         [](CatalogueEditor& e) {
             SiteSettings harbourNow;
             harbourNow.oldestArticleDays = 7;
             harbourNow.articleSource = ArticleSource::Page;
             // Known keys are rewritten and Future stays. Valley is cleared, but its unread Images
             // line keeps the section alive. Tide gets a new section at the end, with Exclude
             // quoted because of its comma.
             e.setSiteSettings("Harbour Post", harbourNow);
             e.setSiteSettings("Valley/Courier", {});
             SiteSettings tide;
             tide.exclude = "sport, results";
             tide.cookiesFile = "/home/u/cookies.txt";
             e.setSiteSettings("Tide [Tables]", tide);
         },
         "; mine\n[Harvest]\nConnections=3\n\n[Site Harbour Post]\nFuture=kept\n"
         "OldestArticleDays=7\nArticleSource=page\n\n[Site Valley%2FCourier]\nImages=perhaps\n\n"
         "[Site Gone]\nMaxArticles=1\n\n[Site Tide %5BTables%5D]\nExclude=\"sport, results\"\n"
         "Cookies=/home/u/cookies.txt\n"},
    };
    for (const Case& c : cases) {
        // Both files are restored and reloaded for each case, so every edit starts from kIni.
        writeFilesWhole({{file("news.txt"), kNews}, {file("brindlemark.ini"), kIni}});
        m_catalogue = loadCatalogueFiles(m_dir.path().toStdString());
        CatalogueEditor edits = editor();
        c.edit(edits);
        // Each of these edits is expected to make accept() return a false value.
        ASSERT_FALSE(edits.accept()) << c.what;
        EXPECT_EQ(ini(), c.ini) << c.what;
        // Renames recorded during the edits must all be used up by accept().
        EXPECT_TRUE(m_catalogue.sectionMoves.empty()) << c.what;
        // What was written reads back as the catalogue held it.
        const SiteCatalogue again = loadCatalogueFiles(m_dir.path().toStdString());
        // Writing and reading back must give the same site settings the catalogue holds in memory.
        EXPECT_EQ(again.siteSettings, m_catalogue.siteSettings) << c.what;
    }
}

TEST_F(SiteSectionsTest, AFileWithoutSiteSettingsIsNeitherMadeNorTouched) {
    const std::string folder = m_dir.path().toStdString();
    QFile::remove(QString::fromStdString(file("brindlemark.ini")));
    m_catalogue = loadCatalogueFiles(folder);
    // The site is queued on one editor and accepted through a second one. In either case no
    // brindlemark.ini may appear.
    editor().queueSite("Harbour Post");
    ASSERT_FALSE(editor().accept());
    EXPECT_FALSE(readWholeFile(file("brindlemark.ini")));
}

}  // namespace
}  // namespace bm
