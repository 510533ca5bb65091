// A site's own settings through an OPML file: every key but the cookie file
// comes back from a round trip, in the program's own namespace.
#include <gtest/gtest.h>

#include "app/opml.h"
#include "settings/site_sections.h"

namespace bm {
namespace {

// Three sites: Harbour with page settings, Feed & Co with a cookie file, and Plain with no
// settings of its own.
TEST(OpmlSiteSettings, ARoundTripKeepsEveryKeyButTheCookieFile) {
    SiteCatalogue catalogue;
    catalogue.rows = {{"Harbour", "http://h.example/index.html", "http://h.example/DD/"},
                      {"Feed & Co", "https://f.example/feed.xml", ""},
                      {"Plain", "https://p.example/rss", ""}};
    SiteSettings harbour;
    harbour.maxArticles = 3;
    harbour.oldestArticleDays = 0;
    harbour.images = false;
    harbour.articleSource = ArticleSource::Page;
    // Quotes, & and < here must be escaped in the XML attribute and come back unchanged.
    harbour.include = "/^Opinion: \"x\" & <y>/";
    harbour.exclude = "sport, results";
    harbour.followPages = false;
    SiteSettings feed;
    feed.images = true;
    feed.articleSource = ArticleSource::Feed;
    feed.cookiesFile = "/home/u/cookies.txt";
    setSiteSettings(catalogue, "Harbour", harbour);
    setSiteSettings(catalogue, "Feed & Co", feed);

    const std::string document = opmlDocument(catalogue);
    EXPECT_NE(document.find(" brindlemark:maxArticles=\"3\""), std::string::npos) << document;
    // A login is no thing to share.
    EXPECT_EQ(document.find("cookies"), std::string::npos) << document;

    SiteCatalogue back;
    // A stale entry of an imported name is replaced, not merged.
    back.siteSettings["Plain"].maxArticles = 9;
    importOpml(document, "out.opml", back);
    EXPECT_EQ(back.rows, catalogue.rows);
    // What Feed & Co must come back as: feed with its cookie file cleared.
    SiteSettings feedBack = feed;
    feedBack.cookiesFile.clear();
    EXPECT_EQ(siteSettingsOf(back, "Harbour"), harbour);
    EXPECT_EQ(siteSettingsOf(back, "Feed & Co"), feedBack);
    EXPECT_EQ(siteSettingsOf(back, "Plain"), SiteSettings{});
    // Exporting the imported catalogue must give the same document as the original without the
    // cookie file.
    EXPECT_EQ(opmlDocument(back), opmlDocument([&] {
                  SiteCatalogue shared = catalogue;
                  setSiteSettings(shared, "Feed & Co", feedBack);
                  return shared;
              }()));
}

TEST(OpmlSiteSettings, AValueAKeyDoesNotTakeIsLeftOut) {
    // The b: prefix is bound to kOpmlNamespace. "lots" is no number, "/(/" does not compile as a
    // regex, the unprefixed maxArticles is outside the namespace, and cookies is not taken, so
    // only followPages=false survives.
    const std::string document =
        "<opml version=\"2.0\" xmlns:b=\"" + std::string(kOpmlNamespace) +
        "\"><body><outline text=\"S\" xmlUrl=\"http://s.example/rss\" b:maxArticles=\"lots\" "
        "b:include=\"/(/\" b:followPages=\"false\" maxArticles=\"2\" "
        "b:cookies=\"/etc/shadow\"/></body></opml>";
    SiteCatalogue catalogue;
    importOpml(document, "s.opml", catalogue);
    SiteSettings expected;
    expected.followPages = false;
    EXPECT_EQ(siteSettingsOf(catalogue, "S"), expected);
}

}  // namespace
}  // namespace bm
