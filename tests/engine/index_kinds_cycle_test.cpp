// JSON feeds, news sitemaps (gzipped too), plain sitemaps and sitemap
// indexes read as a site's index by a whole cycle with the real transfer on
// loopback: every item taken, dates from the file, old items left out.
#include <algorithm>
#include <functional>
#include <mutex>

#include "cycle_fixture.h"
#include "harvest/page_reading.h"
#include "net/curl_transfer.h"
#include "support/distinct_prose.h"
#include "support/gzip_bomb.h"
#include "support/loopback_server.h"

namespace bm::test {
namespace {

// The cycle's day is 5 March 2001; OldestArticleDays (2) keeps the 3rd on.
const std::string kToday = "2001-03-05T08:00:00Z";
// Items dated kOld fall before the cut-off. They are counted in the tally's byAge and left out of
// the book.
const std::string kOld = "2001-03-01T08:00:00Z";

// A story the loopback site serves as a page and lists in the index under test.
struct Story {
    int number;        // its page is /a/<number>.html
    std::string date;  // "" for none
};

// The same title goes into the page and into the index item, so book titles can be matched back to
// story numbers.
std::string title(int number) {
    return "Story " + std::to_string(number);
}

class IndexKindsCycleTest : public CycleTest {
protected:
    // The server's logger records each request path under the mutex, because it can run on the
    // server's threads while the test thread reads the list through served().
    IndexKindsCycleTest() {
        site.http().set_logger([this](const httplib::Request& request, const httplib::Response&) {
            const std::lock_guard lock(m_mutex);
            m_served.push_back(request.path);
        });
    }
    // The cycle is reset here so it is destroyed before site and live, the derived members it may
    // still be using. Otherwise it would outlive them in the base class.
    ~IndexKindsCycleTest() override { cycle.reset(); }

    // Each story's page, with prose of its own.
    void servePages(const std::vector<Story>& stories) {
        // Each page body is distinctProse of the story number, so distinctFirstWord can later find
        // that story's text in the book bytes.
        for (const Story& story : stories)
            serve(site.http(), "/a/" + std::to_string(story.number) + ".html",
                  "<html><head><title>" + title(story.number) +
                      "</title></head><body><article><h1>" + title(story.number) + "</h1>" +
                      distinctProse(story.number, 200) + "</article></body></html>");
    }

    // Alpha reads its index at path, with no news mask.
    void readIndexAt(const std::string& path) {
        site.start();
        catalogue = {{"Alpha", site.url(path), ""}};
        queue({0});
        // runLive runs a whole cycle through the real CurlTransfer. Anything but Built fails the
        // test and prints the observer log.
        runLive(live);
        ASSERT_EQ(cycle->result(), CycleResult::Built) << testing::PrintToString(observer.log);
    }

    // Returns the served paths that start with prefix, sorted so the check does not depend on the
    // order in which concurrent fetches reached the server.
    Texts served(const std::string& prefix) {
        const std::lock_guard lock(m_mutex);
        Texts paths;
        for (const std::string& path : m_served)
            if (path.starts_with(prefix)) paths.push_back(path);
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // Titles of the records in the first build job, in book order. at throws if no job was made.
    Texts bookTitles() const {
        Texts titles;
        for (const BookRecord& record : builder.jobs.at(0).records) titles.push_back(record.title);
        return titles;
    }

    LoopbackServer site;
    CurlTransfer live;

private:
    std::mutex m_mutex;
    Texts m_served;
};

// One item per story, joined by commas, with date_published left out for an undated story.
// content_html carries the same prose as the page, so the book can be made from the feed alone.
std::string jsonFeed(const LoopbackServer& site, const std::vector<Story>& stories) {
    std::string items;
    for (const Story& story : stories) {
        if (!items.empty()) items += ",\n";
        items += "{\"id\": \"" + std::to_string(story.number) + "\", \"url\": \"" +
                 site.url("/a/" + std::to_string(story.number) + ".html") + "\", \"title\": \"" +
                 title(story.number) + "\", \"content_html\": \"" +
                 distinctProse(story.number, 200) + "\"";
        if (!story.date.empty()) items += ", \"date_published\": \"" + story.date + "\"";
        items += "}";
    }
    return "{\"version\": \"https://jsonfeed.org/version/1.1\", \"title\": \"Alpha\",\n"
           "\"items\": [" +
           items + "]}";
}

// Each story gives a loc and a news:title. A news:publication_date is added only when the story
// has a date.
std::string newsSitemap(const LoopbackServer& site, const std::vector<Story>& stories) {
    std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\" "
        "xmlns:news=\"http://www.google.com/schemas/sitemap-news/0.9\">\n";
    for (const Story& story : stories) {
        document += "<url><loc>" + site.url("/a/" + std::to_string(story.number) + ".html") +
                    "</loc><news:news><news:title>" + title(story.number) + "</news:title>";
        if (!story.date.empty())
            document += "<news:publication_date>" + story.date + "</news:publication_date>";
        document += "</news:news></url>\n";
    }
    return document + "</urlset>\n";
}

// A plain sitemap has no titles. A date becomes lastmod cut to its first 10 characters, so
// "2001-03-05T08:00:00Z" gives "2001-03-05".
std::string plainSitemap(const LoopbackServer& site, const std::vector<Story>& stories) {
    std::string document = "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    for (const Story& story : stories) {
        document +=
            "<url><loc>" + site.url("/a/" + std::to_string(story.number) + ".html") + "</loc>";
        if (!story.date.empty()) document += "<lastmod>" + story.date.substr(0, 10) + "</lastmod>";
        document += "</url>\n";
    }
    return document + "</urlset>\n";
}

// One index format: name labels the instantiated test, and document renders the stories in that
// format.
struct KindCase {
    const char* name;
    std::string path;  // where the index is served
    std::string type;  // its Content-Type
    std::function<std::string(const LoopbackServer&, const std::vector<Story>&)> document;
    bool fromFeed;  // the items' own texts make the book, no page fetched
};

class IndexKindTable : public IndexKindsCycleTest,
                       public ::testing::WithParamInterface<KindCase> {};

TEST_P(IndexKindTable, TakesEveryItemOfTheDayAndLeavesOutTheOldOnes) {
    const KindCase& c = GetParam();
    // Stories 1 and 4 are today's, 2 is old, and 3 has no date, which the cycle keeps.
    const std::vector<Story> stories = {{1, kToday}, {2, kOld}, {3, ""}, {4, kToday}};
    servePages(stories);
    serve(site.http(), c.path, c.document(site, stories), 200, c.type);

    readIndexAt(c.path);

    // Book order follows index order, 1, 3, 4, with the old story 2 missing.
    EXPECT_EQ(bookTitles(), (Texts{title(1), title(3), title(4)}));
    for (const int number : {1, 3, 4})
        EXPECT_NE(builder.bookBytes.value_or("").find(distinctFirstWord(number)), std::string::npos)
            << "story " << number;
    // The feed case fetches no page because its items make the book. The sitemap cases fetch each
    // kept page and never the old one.
    EXPECT_EQ(served("/a/"), c.fromFeed ? Texts{} : (Texts{"/a/1.html", "/a/3.html", "/a/4.html"}));
    const SiteTally tally = observer.settled.at(0).tally;
    // byAge is the one story dropped as old. fromFeed is the three stories whose text came from
    // feed items rather than pages.
    EXPECT_EQ(tally.byAge, 1);
    EXPECT_EQ(tally.fromFeed, c.fromFeed ? 3 : 0);
    EXPECT_TRUE(observer.errors().empty()) << testing::PrintToString(observer.errors());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, IndexKindTable,
    ::testing::Values(
        KindCase{"JsonFeed", "/feed.json", "application/feed+json", jsonFeed, true},
        KindCase{"NewsSitemap", "/news-sitemap.xml", "application/xml", newsSitemap, false},
        KindCase{"GzippedNewsSitemap", "/news-sitemap.xml.gz", "application/gzip",
                 [](const LoopbackServer& site, const std::vector<Story>& stories) {
                     // Same news sitemap, gzip-compressed and served as application/gzip under a
                     // .gz path.
                     return gzipped(newsSitemap(site, stories));
                 },
                 false},
        KindCase{"PlainSitemapByLastmod", "/sitemap.xml", "text/xml", plainSitemap, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A sitemap index of 23 sitemaps, one named twice and one that fails: the
// first 20 are fetched, each once; the failure is one report, the others'
// stories make the book.
TEST_F(IndexKindsCycleTest, SitemapIndexReadsItsFirstTwentySitemapsEachOnce) {
    std::string index =
        "<?xml version=\"1.0\"?>\n<sitemapindex "
        "xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    // Appends one sitemap entry to the index. Sitemap 1 is named twice, so 24 entries name 23
    // distinct sitemaps.
    const auto name = [&](int child) {
        index += "<sitemap><loc>" + site.url("/sitemaps/" + std::to_string(child) + ".xml") +
                 "</loc></sitemap>\n";
    };
    std::vector<Story> stories;
    for (int child = 1; child <= 23; ++child) {
        name(child);
        if (child == 1) name(1);
        // Sitemap 2 is not there (404); the others list a story each, and
        // sitemap 3 an old one besides.
        if (child == 2) continue;
        // Each sitemap's story has the sitemap's own number, so titles show which sitemaps were
        // read.
        std::vector<Story> listed = {{child, kToday}};
        // Story 100, listed as old in sitemap 3, must end up in byAge and not in the book.
        if (child == 3) listed.push_back({100, kOld});
        stories.insert(stories.end(), listed.begin(), listed.end());
        serve(site.http(), "/sitemaps/" + std::to_string(child) + ".xml", newsSitemap(site, listed),
              200, "application/xml");
    }
    serve(site.http(), "/sitemap_index.xml", index + "</sitemapindex>\n", 200, "application/xml");
    // Pages are served for every listed story, including those of sitemaps 21 to 23. Those
    // sitemaps must not be fetched, so their stories stay out.
    servePages(stories);

    readIndexAt("/sitemap_index.xml");

    Texts fetched;
    Texts titles;
    // Expected: sitemaps 1 to kMaxChildSitemaps, each fetched once, with 2 among them even though
    // it fails. Every sitemap but 2 gives a title. The test name expects kMaxChildSitemaps to be
    // 20.
    for (int child = 1; child <= kMaxChildSitemaps; ++child) {
        fetched.push_back("/sitemaps/" + std::to_string(child) + ".xml");
        if (child != 2) titles.push_back(title(child));
    }
    // Sorted as served() sorts, so "/sitemaps/10.xml" comes before "/sitemaps/2.xml" in both
    // lists.
    std::sort(fetched.begin(), fetched.end());
    EXPECT_EQ(served("/sitemaps/"), fetched);
    EXPECT_EQ(bookTitles(), titles);
    const Texts errors = observer.errors();
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(observer.log);
    // The single error comes from sitemap 2's 404.
    EXPECT_NE(errors[0].find("404"), std::string::npos) << errors[0];
    EXPECT_EQ(observer.settled.at(0).tally.byAge, 1);
    // The status counts 23 sitemaps, the distinct ones, not the 24 entries.
    EXPECT_EQ(observer.logOf({"status Alpha: the sitemap index"}),
              Texts{"status Alpha: the sitemap index names 23 sitemaps; only the first 20 are "
                    "read."});
    // A failing child sitemap is a reported error, not a failure of the site's index.
    EXPECT_TRUE(observer.indexFailures.empty());
}

}  // namespace
}  // namespace bm::test
