// JSON feeds, sitemaps, sitemap indexes and gzipped indexes read as a
// cycle reads an index: items, titles and dates from the file, old items
// left out, and hostile documents refused within the limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harvest/gzip_body.h"
#include "harvest/index_kind.h"
#include "harvest/page_reading.h"
#include "harvest/sitemap_reading.h"
#include "support/gzip_bomb.h"
#include "text/page_limits.h"

namespace bm {
namespace {

using Texts = std::vector<std::string>;

// Relative addresses resolve against this http URL, so root-relative item links come out as http
// even where the document's other links are https.
constexpr std::string_view kIndexUrl = "http://news.example/feeds/index";
constexpr CivilDate k5March2024{2024, 3, 5};

// What a reading gives, item by item: "link|title|date".
Texts itemsOf(const IndexLinks& index) {
    // A reading without a feed, as for HTML or a sitemap index, has no items.
    Texts items;
    if (!index.feed) return items;
    for (const FeedEntry& entry : index.feed->entries)
        items.push_back(entry.link + "|" + entry.title + "|" + entry.published);
    return items;
}

struct ReaderCase {
    const char* name;
    std::string contentType;
    std::string document;
    IndexKind kind;
    Texts items;  // "link|title|date"
    // tooOld is -1 where the reading is expected to have no feed at all.
    int tooOld;
};

class IndexReaderTable : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(IndexReaderTable, ReadsItemsTitlesAndDatesAndLeavesOutOldOnes) {
    const ReaderCase& c = GetParam();
    const IndexLinks index = readIndex(c.document, c.contentType, kIndexUrl, "", k5March2024);
    EXPECT_EQ(index.kind, c.kind);
    EXPECT_EQ(itemsOf(index), c.items);
    EXPECT_EQ(index.feed ? index.feed->tooOld : -1, c.tooOld);
    Texts links;
    for (const std::string& item : c.items) links.push_back(item.substr(0, item.find('|')));
    // index.links must equal the item links in the same order, so the links and the feed entries
    // stay parallel.
    EXPECT_EQ(index.links, links);
}

// In order: a relative url resolves and its title loses its tags, with 08:00 at +01:00 still on
// the cut-off day. An old item is counted as too old. external_url serves when url is missing, and
// 23:30 at -02:00 turns into the next day. An item with no address is dropped uncounted. Undated
// items and unreadable dates are kept with an empty date. A repeat differing only by fragment is
// dropped.
const std::string kJsonFeed1 = R"({
  "version": "https://jsonfeed.org/version/1",
  "title": "News",
  "items": [
    {"id": "1", "url": "/2024/03/05/harbour.html", "title": "Harbour <b>reopens</b>",
     "date_published": "2024-03-05T08:00:00+01:00", "content_html": "<p>Boats are back.</p>"},
    {"id": "2", "url": "https://news.example/2024/03/01/old.html", "title": "Old news",
     "date_published": "2024-03-01T08:00:00Z"},
    {"id": "3", "external_url": "https://elsewhere.example/story", "title": "Linked",
     "date_modified": "2024-03-05T23:30:00-02:00"},
    {"id": "4", "title": "No address at all"},
    {"id": "5", "url": "https://news.example/2024/03/05/undated.html"},
    {"id": "6", "url": "https://news.example/2024/03/05/bad-date.html", "title": "Bad date",
     "date_published": "yesterday"},
    {"id": "7", "url": "/2024/03/05/harbour.html#comments", "title": "Again"}
  ]
})";

// story-a resolves into the feeds folder, and the item dated a second before the cut-off day is
// too old. The string item and the item with a numeric url are skipped without being counted.
const std::string kJsonFeed11 = R"({"version": "https://jsonfeed.org/version/1.1",
  "title": "News", "language": "en",
  "authors": [{"name": "Desk"}],
  "items": [
    {"id": "a", "url": "story-a.html", "title": "Text only",
     "date_published": "2024-03-06T01:00:00+00:00", "content_text": "Line one.\n\nLine two."},
    {"id": "b", "url": "https://news.example/b", "title": "  Spaced\n title  ",
     "date_published": "2024-03-04T23:59:59Z"},
    "not an item",
    {"id": "c", "url": 42, "title": "Address not a string"}
  ]})";

// news:title names the story rather than the image title. news:publication_date dates it ahead of
// lastmod, whose older value would otherwise drop the relative item. 06:00 at +01:00 stays on the
// cut-off day, and a url without loc gives nothing.
const std::string kNewsSitemap = R"(<?xml version="1.0" encoding="UTF-8"?>
<urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9"
        xmlns:news="http://www.google.com/schemas/sitemap-news/0.9"
        xmlns:image="http://www.google.com/schemas/sitemap-image/1.1">
  <url>
    <loc>https://news.example/2024/03/05/bridge.html</loc>
    <news:news>
      <news:publication><news:name>News</news:name><news:language>en</news:language></news:publication>
      <news:publication_date>2024-03-05T06:00:00+01:00</news:publication_date>
      <news:title>Bridge &amp; tunnel open</news:title>
    </news:news>
    <image:image><image:loc>https://news.example/img/bridge.jpg</image:loc>
      <image:title>Not the story's title</image:title></image:image>
  </url>
  <url>
    <loc>https://news.example/2024/03/04/old.html</loc>
    <news:news><news:publication_date>2024-03-04</news:publication_date>
      <news:title>Old</news:title></news:news>
  </url>
  <url>
    <loc>/2024/03/05/relative.html</loc>
    <lastmod>2024-01-01</lastmod>
    <news:news><news:publication_date>2024-03-05</news:publication_date>
      <news:title><![CDATA[Relative <i>address</i>]]></news:title></news:news>
  </url>
  <url><news:news><news:title>No address</news:title></news:news></url>
</urlset>)";

// Without news data, lastmod dates each address. b is too old, while c with no date and d with
// unreadable text are kept undated, all with empty titles.
const std::string kPlainSitemap = R"(<?xml version="1.0" encoding="UTF-8"?>
<urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9">
  <url><loc>https://news.example/a.html</loc><lastmod>2024-03-05</lastmod></url>
  <url><loc>https://news.example/b.html</loc><lastmod>2023-12-31T10:00:00Z</lastmod></url>
  <url><loc>https://news.example/c.html</loc></url>
  <url><loc>https://news.example/d.html</loc><lastmod>not a date</lastmod></url>
</urlset>)";

// JSON lacking the JSON Feed version, or naming another version address, reads as HTML with no
// feed. A charset parameter does not hide the feed+json type, and a gzipped body gives the same
// items as the plain one.
INSTANTIATE_TEST_SUITE_P(
    Readers, IndexReaderTable,
    ::testing::Values(
        ReaderCase{"JsonFeed1",
                   "application/json",
                   kJsonFeed1,
                   IndexKind::JsonFeed,
                   {"http://news.example/2024/03/05/harbour.html|Harbour reopens|2024-03-05",
                    "https://elsewhere.example/story|Linked|2024-03-06",
                    "https://news.example/2024/03/05/undated.html||",
                    "https://news.example/2024/03/05/bad-date.html|Bad date|"},
                   1},
        ReaderCase{"JsonFeed11ServedAsFeedJson",
                   "application/feed+json; charset=utf-8",
                   kJsonFeed11,
                   IndexKind::JsonFeed,
                   {"http://news.example/feeds/story-a.html|Text only|2024-03-06"},
                   1},
        ReaderCase{"JsonWithoutItsVersionIsNoFeed",
                   "application/json",
                   R"({"items": [{"url": "https://news.example/a.html"}]})",
                   IndexKind::Html,
                   {},
                   -1},
        ReaderCase{"JsonFeedVersionOfAnotherKindIsNoFeed",
                   "application/json",
                   R"({"version": "https://example.org/version/1", "items": []})",
                   IndexKind::Html,
                   {},
                   -1},
        ReaderCase{"NewsSitemap",
                   "application/xml",
                   kNewsSitemap,
                   IndexKind::NewsSitemap,
                   {"https://news.example/2024/03/05/bridge.html|Bridge & tunnel open|2024-03-05",
                    "http://news.example/2024/03/05/relative.html|Relative address|2024-03-05"},
                   1},
        ReaderCase{"PlainSitemapDatesByLastmod",
                   "text/xml",
                   kPlainSitemap,
                   IndexKind::Sitemap,
                   {"https://news.example/a.html||2024-03-05", "https://news.example/c.html||",
                    "https://news.example/d.html||"},
                   1},
        ReaderCase{"GzippedNewsSitemap",
                   "application/x-gzip",
                   test::gzipped(kNewsSitemap),
                   IndexKind::NewsSitemap,
                   {"https://news.example/2024/03/05/bridge.html|Bridge & tunnel open|2024-03-05",
                    "http://news.example/2024/03/05/relative.html|Relative address|2024-03-05"},
                   1}),
    [](const auto& info) { return std::string(info.param.name); });

// content_html is kept as is and counted as three words, and an item with no full text has empty
// content. content_text becomes paragraphs split at the blank line.
TEST(JsonFeed, ItemTextIsTheFeedsWholeTextAndASummaryIsNone) {
    const IndexLinks one = readIndex(kJsonFeed1, "application/json", kIndexUrl, "", k5March2024);
    ASSERT_TRUE(one.feed);
    EXPECT_EQ(one.feed->entries.at(0).content, "<p>Boats are back.</p>");
    EXPECT_EQ(one.feed->entries.at(0).words, 3);
    EXPECT_EQ(one.feed->entries.at(1).content, "");
    const IndexLinks eleven =
        readIndex(kJsonFeed11, "application/feed+json", kIndexUrl, "", k5March2024);
    ASSERT_TRUE(eleven.feed);
    EXPECT_EQ(eleven.feed->entries.at(0).content, "<p>Line one.</p><p>Line two.</p>");
}

// The mask matches by prefix, scheme included. Only the resolved http item lies under it, so the
// https items in the same folder and the other host fall away.
TEST(JsonFeed, MaskKeepsOnlyTheItemsUnderIt) {
    const IndexLinks index = readIndex(kJsonFeed1, "application/json", kIndexUrl,
                                       "http://news.example/2024/", k5March2024);
    EXPECT_EQ(index.links, Texts{"http://news.example/2024/03/05/harbour.html"});
}

// Every child carries an old lastmod; as the next test shows, this does not keep a sitemap from
// being named.
std::string sitemapIndexOf(const Texts& locs) {
    std::string document =
        "<?xml version=\"1.0\"?>\n<sitemapindex "
        "xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    for (const std::string& loc : locs)
        document += "<sitemap><loc>" + loc + "</loc><lastmod>2020-01-01</lastmod></sitemap>\n";
    return document + "</sitemapindex>\n";
}

TEST(SitemapIndex, NamesItsSitemapsEachOnceAndAtMostTwenty) {
    Texts locs = {"/sitemaps/news.xml", "https://news.example/sitemaps/news.xml#again",
                  "https://news.example/sitemaps/old.xml.gz", "ftp://news.example/x.xml"};
    for (int i = 0; i < 30; ++i) locs.push_back("/sitemaps/day-" + std::to_string(i) + ".xml");
    const IndexLinks index =
        readIndex(sitemapIndexOf(locs), "application/xml", "https://news.example/sitemap.xml",
                  "https://news.example/nothing-under-this/", k5March2024);
    EXPECT_EQ(index.kind, IndexKind::SitemapIndex);
    EXPECT_TRUE(index.links.empty());
    // Sitemaps are kept in document order up to kMaxChildSitemaps, and the rest are only counted.
    ASSERT_EQ(index.sitemaps.size(), static_cast<std::size_t>(kMaxChildSitemaps));
    EXPECT_EQ(index.sitemaps[0], "https://news.example/sitemaps/news.xml");
    EXPECT_EQ(index.sitemaps[1], "https://news.example/sitemaps/old.xml.gz");
    EXPECT_EQ(index.sitemaps[2], "https://news.example/sitemaps/day-0.xml");
    // 2 + 30 distinct http addresses, of which 20 are read.
    EXPECT_EQ(index.entriesLeftOut, 12);
}

TEST(SitemapIndex, SitemapsAddTheirItemsEachAddressOnce) {
    IndexLinks all =
        readIndex(sitemapIndexOf({"/a.xml"}), "application/xml", kIndexUrl, "", k5March2024);
    // The index reading starts with no links, and each sitemap reading is merged into it.
    addSitemapLinks(all, readIndex(kNewsSitemap, "", kIndexUrl, "", k5March2024));
    addSitemapLinks(all, readIndex(kPlainSitemap, "", kIndexUrl, "", k5March2024));
    addSitemapLinks(all, readIndex(kNewsSitemap, "", kIndexUrl, "", k5March2024));
    EXPECT_EQ(all.links,
              (Texts{"https://news.example/2024/03/05/bridge.html",
                     "http://news.example/2024/03/05/relative.html", "https://news.example/a.html",
                     "https://news.example/c.html", "https://news.example/d.html"}));
    ASSERT_TRUE(all.feed);
    EXPECT_EQ(all.feed->entries.size(), all.links.size());
    // Every merge adds its too-old count even when all its addresses were already present: 1 + 1 +
    // 1 for news, plain and news again.
    EXPECT_EQ(all.feed->tooOld, 3);
}

TEST(Sitemap, AddressesPastTheProtocolsLimitAreLeftOutAndCounted) {
    std::string document = "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">";
    // The first kMaxSitemapEntries addresses are kept in order, and the 1234 beyond them are
    // counted in entriesLeftOut.
    const int listed = kMaxSitemapEntries + 1234;
    for (int i = 0; i < listed; ++i)
        document += "<url><loc>https://news.example/" + std::to_string(i) + "</loc></url>";
    document += "</urlset>";
    const IndexLinks index = readIndex(document, "application/xml", kIndexUrl, "", k5March2024);
    EXPECT_EQ(index.links.size(), static_cast<std::size_t>(kMaxSitemapEntries));
    EXPECT_EQ(index.links.back(), "https://news.example/" + std::to_string(kMaxSitemapEntries - 1));
    EXPECT_EQ(index.entriesLeftOut, 1234);
}

// Documents no sitemap needs: refused before any entity is read or stored.
struct HostileCase {
    const char* name;
    std::string document;
    std::string refusal;  // how the failure's description begins
};

class HostileSitemapTable : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileSitemapTable, IsRefusedWithinTheLimits) {
    const HostileCase& c = GetParam();
    try {
        readIndex(c.document, "application/xml", kIndexUrl, "", k5March2024);
        FAIL() << "not refused";
    } catch (const Failure& failure) {
        // rfind at position 0 checks that the description begins with the expected refusal.
        EXPECT_EQ(failure.description().rfind(c.refusal, 0), 0u) << failure.description();
    }
}

// Ten entities, each ten of the one before: a billion "lol"s from a page.
std::string billionLaughs() {
    // lol9 would expand to ten to the ninth copies. The expected refusal names lol0, the first
    // declaration, so reading stops before any expansion.
    std::string document = "<?xml version=\"1.0\"?>\n<!DOCTYPE urlset [\n<!ENTITY lol0 \"lol\">\n";
    for (int i = 1; i < 10; ++i) {
        std::string references;
        for (int j = 0; j < 10; ++j) references += "&lol" + std::to_string(i - 1) + ";";
        document += "<!ENTITY lol" + std::to_string(i) + " \"" + references + "\">\n";
    }
    return document + "]>\n<urlset><url><loc>https://news.example/&lol9;</loc></url></urlset>";
}

// Each declared entity, whether internal, external or parameter, is refused by name. A gzip body
// past 64 MiB when unpacked, and a gzip stream cut at 60 bytes, are refused with their own
// descriptions.
INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileSitemapTable,
    ::testing::Values(
        HostileCase{"BillionLaughs", billionLaughs(), "The sitemap declares an entity (\"lol0\")"},
        HostileCase{"ExternalEntity",
                    "<?xml version=\"1.0\"?><!DOCTYPE urlset [<!ENTITY secret SYSTEM "
                    "\"file:///etc/passwd\">]><urlset><url><loc>&secret;</loc></url></urlset>",
                    "The sitemap declares an entity (\"secret\")"},
        HostileCase{"ParameterEntity",
                    "<!DOCTYPE sitemapindex [<!ENTITY % remote SYSTEM "
                    "\"http://127.0.0.1:1/x.dtd\"> %remote;]><sitemapindex/>",
                    "The sitemap declares an entity (\"remote\")"},
        HostileCase{"GzipBomb", test::gzipBomb(),
                    "Maximum file size exceeded: the gzipped document is larger than 64 MiB"},
        HostileCase{"CutShortGzip", test::gzipped(kNewsSitemap).substr(0, 60),
                    "The gzipped document could not be unpacked"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Sitemap, AnExternalDoctypeIsNeitherFetchedNorNeeded) {
    const std::string document =
        "<?xml version=\"1.0\"?><!DOCTYPE urlset SYSTEM \"http://127.0.0.1:1/sitemap.dtd\">"
        "<urlset><url><loc>https://news.example/a.html</loc></url></urlset>";
    // The doctype's system address is not needed: the one loc is returned even with an empty
    // content type.
    EXPECT_EQ(readIndex(document, "", kIndexUrl, "", k5March2024).links,
              Texts{"https://news.example/a.html"});
}

TEST(Gunzip, UnpacksToTheLimitAndNoFurther) {
    const std::string text(1000, 'x');
    const std::string packed = test::gzipped(text);
    EXPECT_EQ(gunzip(packed, 1000), text);
    // The limit is inclusive: 1000 bytes unpack under a limit of 1000, and the call throws Failure
    // one byte lower.
    EXPECT_THROW(gunzip(packed, 999), Failure);
    // Two members read as one document.
    EXPECT_EQ(gunzip(packed + test::gzipped("yz"), kMaxPageBytes), text + "yz");
    // gunzipStart returns just the first 4096 unpacked bytes rather than failing at the limit.
    EXPECT_EQ(gunzipStart(test::gzipBomb(), 4096), std::string(4096, '\0'));
}

struct KindCase {
    const char* name;
    std::string contentType;
    std::string document;
    IndexKind kind;
};

class IndexKindTable : public ::testing::TestWithParam<KindCase> {};

TEST_P(IndexKindTable, TellsTheKindFromTheBytesAndContentType) {
    const KindCase& c = GetParam();
    EXPECT_EQ(indexKindOf(c.document, c.contentType), c.kind);
    // The kind must come out the same for the gzipped bytes, so the bytes are unpacked before
    // their kind is judged.
    EXPECT_EQ(indexKindOf(test::gzipped(c.document), c.contentType), c.kind);
}

// The root element outweighs a text/html type, an RDF root counts as RSS, and a leading comment is
// skipped. The feed+json type alone makes a JSON Feed, and so does the version alone under
// text/plain; other JSON is HTML.
INSTANTIATE_TEST_SUITE_P(
    Kinds, IndexKindTable,
    ::testing::Values(
        KindCase{"Html", "text/html", "<!DOCTYPE html><html><body>x</body></html>",
                 IndexKind::Html},
        KindCase{"Rss", "text/html", "<?xml version=\"1.0\"?><rss version=\"2.0\"></rss>",
                 IndexKind::Rss},
        KindCase{"Rdf", "", "<rdf:RDF xmlns:rdf=\"x\"></rdf:RDF>", IndexKind::Rss},
        KindCase{"Atom", "application/atom+xml", "<!-- a --><feed xmlns=\"x\"/>", IndexKind::Atom},
        KindCase{"JsonFeedByType", "application/feed+json", "{\"items\": []}", IndexKind::JsonFeed},
        KindCase{"JsonFeedByVersion", "text/plain", kJsonFeed11, IndexKind::JsonFeed},
        KindCase{"OtherJson", "application/json", "{\"version\": 1}", IndexKind::Html},
        KindCase{"Sitemap", "application/xml", kPlainSitemap, IndexKind::Sitemap},
        KindCase{"NewsSitemap", "application/xml", kNewsSitemap, IndexKind::NewsSitemap},
        KindCase{"SitemapIndex", "application/xml", sitemapIndexOf({"/a.xml"}),
                 IndexKind::SitemapIndex}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bm
