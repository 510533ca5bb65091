/*
 * Checks how feedLinks and readFeed turn RSS 2.0, RSS 1.0 and Atom pages into absolute item links
 * and entries, and how parseFeedDate reduces date text to a UTC calendar day. Each item's address
 * is resolved against the feed URL or xml:base, trimmed of blanks and fragment, and kept once in
 * feed order. It is then filtered by the mask prefix and by the oldest day, and undated items pass
 * the date test. The feed helper pins the feed URL and defaults the mask and cut-off, so each
 * expectation varies only what it checks.
 */
#include "harvest/feed_links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bm {
namespace {

using Links = std::vector<std::string>;

// Relative item links resolve against this address, so a bare name lands in its feeds folder and
// "../" climbs to the site root.
constexpr std::string_view kFeedUrl = "http://news.example/feeds/all.xml";
constexpr CivilDate k5March2004{2004, 3, 5};
constexpr CivilDate kLongAgo{1, 1, 1};

// Under the default "discard" mask the first Rss2 expectation still keeps the link on another
// host, so by default only the cut-off and the address rules thin the list.
std::optional<Links> feed(std::string_view page, std::string_view mask = "discard",
                          const CivilDate& oldest = k5March2004) {
    return feedLinks(page, kFeedUrl, mask, oldest);
}

// Each feed holds a recent item, an old one, an undated one, one whose link
// is relative, a repeat and a link outside the news folder.
const std::string kRss2 = R"(<?xml version="1.0" encoding="windows-1252"?>
<rss version="2.0" xmlns:atom="http://www.w3.org/2005/Atom"
     xmlns:dc="http://purl.org/dc/elements/1.1/">
<channel><title>News</title><link>http://news.example/</link>
  <atom:link href="http://news.example/feeds/all.xml" rel="self"/>
  <item><title>Recent</title><link> http://news.example/news/recent.html#top </link>
    <pubDate>Fri, 05 Mar 2004 09:30:00 GMT</pubDate></item>
  <item><title>Old</title><link>http://news.example/news/old.html</link>
    <pubDate>Thu, 04 Mar 2004 23:59:59 +0000</pubDate></item>
  <item><title>Undated</title><link>../news/undated.html</link></item>
  <item><title>Guid only</title><guid isPermaLink="true">/news/guid.html</guid>
    <dc:date>2004-03-06T01:00:00Z</dc:date></item>
  <item><title>Id only</title><guid>urn:uuid:1234</guid></item>
  <item><title>Again</title><link>http://news.example/news/recent.html</link></item>
  <item><title>Elsewhere</title><link><![CDATA[http://other.example/x.html?a=1&b=2]]></link></item>
  <item><title>Mail</title><link>mailto:desk@news.example</link></item>
</channel></rss>)";

const std::string kRss1 = R"(<?xml version="1.0"?>
<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
         xmlns="http://purl.org/rss/1.0/" xmlns:dc="http://purl.org/dc/elements/1.1/">
  <channel rdf:about="http://news.example/"><title>News</title></channel>
  <item rdf:about="http://news.example/news/recent.html">
    <title>Recent</title><link>/news/recent.html</link><dc:date>2004-03-05</dc:date></item>
  <item rdf:about="http://news.example/news/old.html">
    <title>Old</title><link>/news/old.html</link><dc:date>2004-03-05T00:30:00+01:00</dc:date></item>
  <item rdf:about="http://news.example/news/about-only.html"><title>About only</title></item>
  <item><title>Undated</title><link>undated.html</link></item>
</rdf:RDF>)";

const std::string kAtom = R"(<?xml version="1.0" encoding="utf-8"?>
<feed xmlns="http://www.w3.org/2005/Atom" xml:base="http://news.example/news/">
  <title>News</title><link rel="self" href="http://news.example/feeds/atom.xml"/>
  <entry><title>Recent</title>
    <link rel="edit" href="http://news.example/api/1"/>
    <link rel="alternate" type="text/html" href="recent.html"/>
    <published>2004-03-05T08:00:00+02:00</published><updated>2004-03-01T00:00:00Z</updated></entry>
  <entry><title>Old, updated today</title><link href="old.html"/>
    <published>2004-03-04T10:00:00Z</published><updated>2004-03-05T10:00:00Z</updated></entry>
  <entry><title>Updated only</title><link href="updated.html"/>
    <updated>2004-03-05T00:00:00Z</updated></entry>
  <entry xml:base="/sport/"><title>Undated</title><link href="match.html"/></entry>
  <entry><title>Enclosure only</title><link rel="enclosure" href="a.mp3"/></entry>
</feed>)";

TEST(FeedLinks, Rss2ItemsInFeedOrderFromTheOldestDateOn) {
    // The recent item loses its blanks and fragment. The old one, one second before the cut-off
    // day in UTC, drops out. The undated item passes and its "../" link resolves. The permalink
    // guid serves as the link, and its next-day dc:date passes. The urn guid with no link, the
    // repeat and the mailto link give nothing.
    EXPECT_EQ(
        feed(kRss2),
        (Links{"http://news.example/news/recent.html", "http://news.example/news/undated.html",
               "http://news.example/news/guid.html", "http://other.example/x.html?a=1&b=2"}));
    // The mask's host in capitals still matches, so host case is ignored while the folder must
    // match; the link on another host falls away.
    EXPECT_EQ(
        feed(kRss2, "http://NEWS.example/news/"),
        (Links{"http://news.example/news/recent.html", "http://news.example/news/undated.html",
               "http://news.example/news/guid.html"}));
    // An empty mask and a cut-off at year 1 add back the old item: the four default links plus it
    // make five.
    EXPECT_EQ(feed(kRss2, "", kLongAgo)->size(), 5u);
}

TEST(FeedLinks, Rss1ItemsTakeTheirLinkElseTheirAbout) {
    // 00:30 at +01:00 is 23:30 UTC the day before, so the old item drops. The item without a link
    // takes its rdf:about, and the bare "undated.html" resolves into the feeds folder.
    EXPECT_EQ(feed(kRss1), (Links{"http://news.example/news/recent.html",
                                  "http://news.example/news/about-only.html",
                                  "http://news.example/feeds/undated.html"}));
    // Only the undated item resolves under the feeds folder, so it alone survives this mask.
    EXPECT_EQ(feed(kRss1, "http://news.example/feeds/"),
              Links{"http://news.example/feeds/undated.html"});
}

// xml:base on the feed and on an entry sets the base, and the sport entry's root-relative base
// replaces the news folder. Only an alternate or untyped link names an entry, so the edit link is
// passed over and the enclosure-only entry gives nothing. An entry without published is dated by
// updated; 08:00 at +02:00 is still the cut-off day in UTC.
TEST(FeedLinks, AtomEntriesTakeTheirAlternateLinkAndXmlBase) {
    // Published counts before updated: the old entry stays old.
    EXPECT_EQ(feed(kAtom), (Links{"http://news.example/news/recent.html",
                                  "http://news.example/news/updated.html",
                                  "http://news.example/sport/match.html"}));
    // With no cut-off the old entry returns, and the news mask drops the sport entry.
    EXPECT_EQ(feed(kAtom, "http://news.example/news/", kLongAgo),
              (Links{"http://news.example/news/recent.html", "http://news.example/news/old.html",
                     "http://news.example/news/updated.html"}));
}

TEST(FeedLinks, TheRootElementMakesTheFeedWhateverElseThePageIs) {
    // Served as HTML, with blanks and a doctype in front: still a feed.
    EXPECT_EQ(
        feed("\n  <!DOCTYPE rss PUBLIC \"-//Netscape Communications//DTD RSS 0.91//EN\" "
             "\"http://my.netscape.com/publish/formats/rss-0.91.dtd\">"
             "<rss version=\"0.91\"><channel><item><link>a.html</link></item></channel></rss>"),
        Links{"http://news.example/feeds/a.html"});
    // A feed with no items is still a feed: it gives an empty list, not an absent result.
    EXPECT_EQ(feed("<rss><channel></channel></rss>"), Links{});
    // Pages that are no feeds.
    const std::string_view pages[] = {
        "<!DOCTYPE html><html><body><rss><channel><item><link>a</link></item></channel></rss>",
        "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><body/></html>",
        "<feed><entry><link href=\"no-namespace.html\"/></entry></feed>",
        "<RDF><item><link>no-namespace.html</link></item></RDF>",
        "<p>text</p>",
        "plain text",
        "",
    };
    // None of these pages has a feed root: an rss element under html does not count, and feed or
    // RDF roots without their namespaces are not taken as Atom or RSS 1.0.
    for (const auto page : pages) {
        SCOPED_TRACE(std::string(page));
        EXPECT_FALSE(feed(page).has_value());
    }
}

// Both the raw DEL byte and its percent-encoded form in the host leave that link out, while the
// valid item in the same channel is kept.
TEST(FeedLinks, AHostWithAControlCharacterLeadsNowhere) {
    const std::string page =
        "<rss><channel><item><link>http://ne\x7Fws.example/a</link></item>"
        "<item><link>http://ne%7Fws.example/b</link></item>"
        "<item><link>http://news.example/c</link></item></channel></rss>";
    EXPECT_EQ(feed(page), Links{"http://news.example/c"});
}

// Items before the cut are kept, and the second link still yields its text although its closing
// tag is missing.
TEST(FeedLinks, BrokenFeedsGiveWhatStandsBeforeTheBreak) {
    EXPECT_EQ(feed("<rss><channel><item><link>a.html</link></item><item><link>b.html</lin"),
              (Links{"http://news.example/feeds/a.html", "http://news.example/feeds/b.html"}));
}

TEST(FeedLinks, NothingMakesTheParserFetchOrExpand) {
    // An external DTD and an external entity: no file is read.
    const std::string external = R"(<?xml version="1.0"?>
<!DOCTYPE rss SYSTEM "file:///etc/passwd" [<!ENTITY leak SYSTEM "file:///etc/hostname">]>
<rss><channel><item><link>a.html&leak;</link></item></channel></rss>)";
    // The external entity adds no text, so the link resolves from "a.html" alone.
    EXPECT_EQ(feed(external), Links{"http://news.example/feeds/a.html"});
    // Nine levels of ten references each: a billion "lol"s if expanded.
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY l0 \"lol\">";
    // Each level from l1 to l9 holds ten references to the level below, so l9 would expand to ten
    // to the ninth copies of "lol".
    for (int level = 1; level <= 9; ++level) {
        laughs += "<!ENTITY l" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i) laughs += "&l" + std::to_string(level - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><rss><channel><item><link>b.html&l9;</link></item></channel></rss>";
    const auto links = feed(laughs);
    ASSERT_TRUE(links.has_value());
    // The reading must still finish with a value. Whether the one item survives is left open; the
    // test only requires that no more than one link appears.
    EXPECT_LE(links->size(), 1u);
}

// Two-digit years map to 2004 and 1999, day and month names may be long, short or in capitals, and
// a comma needs no space. A given zone moves the time to UTC before the day is taken. For example,
// 23:30 at -0500 is 04:30 UTC the next day, 22:00 PST is 06:00 UTC, and 23:00 EST on the 28th of a
// leap February lands on the 29th.
TEST(ParseFeedDate, ReadsRfc822AsFeedsWriteIt) {
    struct Case {
        std::string_view text;
        CivilDate expected;
    };
    const Case cases[] = {
        {"Fri, 05 Mar 2004 10:00:00 GMT", {2004, 3, 5}},
        {"Fri, 5 Mar 2004 10:00:00 +0000", {2004, 3, 5}},
        {"5 Mar 2004 10:00 GMT", {2004, 3, 5}},
        {"Friday, 05 March 2004 10:00:00 EST", {2004, 3, 5}},
        {"Fri, 05 Mar 04 10:00:00 GMT", {2004, 3, 5}},
        {"Sun, 05 Dec 99 10:00:00 GMT", {1999, 12, 5}},
        {"  Fri,05 MAR 2004  ", {2004, 3, 5}},
        {"Mar 05 2004", {2004, 3, 5}},
        {"Fri Mar  5 10:00:00 2004", {2004, 3, 5}},
        // The zone moves the day.
        {"Fri, 05 Mar 2004 23:30:00 -0500", {2004, 3, 6}},
        {"Fri, 05 Mar 2004 22:00:00 PST", {2004, 3, 6}},
        {"Sat, 06 Mar 2004 00:30:00 +0100", {2004, 3, 5}},
        {"Sat, 06 Mar 2004 00:30:00 CET", {2004, 3, 5}},
        {"Thu, 01 Jan 2004 00:30:00 +01:00", {2003, 12, 31}},
        {"Sat, 28 Feb 2004 23:00:00 EST", {2004, 2, 29}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(parseFeedDate(c.text), c.expected);
    }
}

// Fractional seconds, a lowercase z, a space in place of the T and missing seconds are all read,
// and a missing day or month becomes the first. 23:00 at -02:00 on the year's last day is 01:00
// UTC on the next year's first.
TEST(ParseFeedDate, ReadsRfc3339AndTheShorterW3cForms) {
    struct Case {
        std::string_view text;
        CivilDate expected;
    };
    const Case cases[] = {
        {"2004-03-05T10:00:00Z", {2004, 3, 5}},
        {"2004-03-05T10:00:00.123456z", {2004, 3, 5}},
        {"2004-03-05T23:30:00-05:00", {2004, 3, 6}},
        {"2004-03-06T01:00:00+02:00", {2004, 3, 5}},
        {"2004-03-05 10:00:00", {2004, 3, 5}},
        {"2004-03-05T10:00", {2004, 3, 5}},
        {"2004-03-05", {2004, 3, 5}},
        {"2004-03", {2004, 3, 1}},
        {"2004", {2004, 1, 1}},
        {" 2004-12-31T23:00:00-02:00 ", {2005, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(parseFeedDate(c.text), c.expected);
    }
}

// Rejected inputs include impossible days (the 32nd, or February 30 even in a leap year), month 13
// and unknown month names. Unpadded or slashed numeric forms, a bare number, a three-digit day, a
// five-digit year, a missing year and an eleven-digit day are refused as well.
TEST(ParseFeedDate, NothingForWhatIsNoDate) {
    const std::string_view texts[] = {
        "",
        "yesterday",
        "Fri, 32 Mar 2004",
        "30 Feb 2004",
        "2004-13-01",
        "2004-02-30",
        "Fri, 05 Foo 2004",
        "12345",
        "2004-3-5",
        "2004/03/05",
        "257 Mar 2004",
        "Fri, 05 Mar 20040",
        "Fri, 05 Mar",
        "99999999999 Mar 2004",
    };
    for (const auto text : texts) {
        SCOPED_TRACE(std::string(text));
        EXPECT_FALSE(parseFeedDate(text).has_value());
    }
}

// What each kind of item says of its own text: only the full-text elements count.
struct ItemTextCase {
    const char* name;
    std::string feed;
    std::string content;  // the entry's content
    std::string title;
};

class FeedItemTextTable : public ::testing::TestWithParam<ItemTextCase> {};

// Every case has exactly one entry, dated on the cut-off day and printed as year-month-day; only
// the title and the content differ between cases.
TEST_P(FeedItemTextTable, TakesTheItemsOwnText) {
    const ItemTextCase& c = GetParam();
    const auto reading = readFeed(c.feed, kFeedUrl, "", k5March2004);
    ASSERT_TRUE(reading);
    ASSERT_EQ(reading->entries.size(), 1u);
    const FeedEntry& entry = reading->entries[0];
    EXPECT_EQ(entry.link, "http://news.example/news/1.html");
    EXPECT_EQ(entry.title, c.title);
    EXPECT_EQ(entry.content, c.content);
    EXPECT_EQ(entry.published, "2004-03-05");
}

// Declares the content namespace so that content:encoded is recognised as the full text.
const std::string kRssHead =
    R"(<rss version="2.0" xmlns:content="http://purl.org/rss/1.0/modules/content/"><channel>)";
const std::string kAtomHead = R"(<feed xmlns="http://www.w3.org/2005/Atom">)";
const std::string kAtomEntryHead =
    R"(<entry><link href="/news/1.html"/><published>2004-03-05T10:00:00Z</published>)";

// Titles are decoded twice, as XML and then as HTML, so "&amp;amp;" becomes "&", and tags in an
// HTML title are stripped. An RSS description is not full text. Atom html content is unescaped,
// xhtml content loses its wrapping div, and plain text is escaped and split into paragraphs at
// blank lines. Content given by src leaves the text empty.
INSTANTIATE_TEST_SUITE_P(
    Items, FeedItemTextTable,
    ::testing::Values(
        ItemTextCase{"RssContentEncoded",
                     kRssHead +
                         R"(<item><title>Tom &amp;amp; Jerry</title>
                         <link>http://news.example/news/1.html</link>
                         <pubDate>Fri, 05 Mar 2004 09:30:00 GMT</pubDate>
                         <description>Short</description>
                         <content:encoded><![CDATA[<p>Whole <b>text</b></p>]]></content:encoded>
                         </item></channel></rss>)",
                     "<p>Whole <b>text</b></p>", "Tom & Jerry"},
        ItemTextCase{"RssDescriptionIsNoFullText", kRssHead + R"(<item><title>T</title>
                         <link>http://news.example/news/1.html</link>
                         <pubDate>Fri, 05 Mar 2004 09:30:00 GMT</pubDate>
                         <description>&lt;p&gt;A summary&lt;/p&gt;</description>
                         </item></channel></rss>)",
                     "", "T"},
        ItemTextCase{"AtomHtml",
                     kAtomHead + kAtomEntryHead +
                         R"(<title type="html">A &lt;i&gt;b&lt;/i&gt;</title>
                         <summary>No</summary>
                         <content type="html">&lt;p&gt;Whole&lt;/p&gt;</content></entry></feed>)",
                     "<p>Whole</p>", "A b"},
        ItemTextCase{
            "AtomXhtml",
            kAtomHead + kAtomEntryHead +
                R"(<title>X</title><content type="xhtml"><div xmlns="http://www.w3.org/1999/xhtml"><p>Whole <em>text</em></p></div></content></entry></feed>)",
            "<p>Whole <em>text</em></p>", "X"},
        ItemTextCase{"AtomText",
                     kAtomHead + kAtomEntryHead +
                         "<title>X</title><content>One &lt; two\n\nThree</content></entry></feed>",
                     "<p>One &lt; two</p><p>Three</p>", "X"},
        ItemTextCase{
            "AtomContentElsewhere",
            kAtomHead + kAtomEntryHead +
                R"(<title>X</title><content src="/full/1.html" type="text/html"/></entry></feed>)",
            "", "X"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FeedReading, CountsItemsTooOldAndWordsOfTheText) {
    const auto reading = readFeed(kRss2, kFeedUrl, "discard", k5March2004);
    ASSERT_TRUE(reading);
    // Of the Rss2 items only the one dated a second before the cut-off day is too old; undated
    // items are not counted.
    EXPECT_EQ(reading->tooOld, 1);
    const auto words = readFeed(kRssHead + R"(<item><link>http://news.example/news/1.html</link>
        <content:encoded>&lt;p&gt;one two&lt;/p&gt;&lt;p&gt;three&lt;/p&gt;</content:encoded>
        </item></channel></rss>)",
                                kFeedUrl, "", k5March2004);
    ASSERT_TRUE(words);
    ASSERT_EQ(words->entries.size(), 1u);
    // Words are counted in the unescaped text without its markup: "one two" plus "three" across
    // two paragraphs gives 3.
    EXPECT_EQ(words->entries[0].words, 3);
}

}  // namespace
}  // namespace bm
