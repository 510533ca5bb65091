// A site's own settings in a whole cycle with the real transfer on
// loopback: the feed's own text instead of the pages, the limit, the
// filters and the oldest day, and what the log and the sites list say.
#include <algorithm>
#include <functional>
#include <mutex>

#include "cycle_fixture.h"
#include "engine/status_log.h"
#include "net/curl_transfer.h"
#include "support/distinct_prose.h"
#include "support/loopback_server.h"

namespace bm::test {
namespace {

// One feed item: number names its page and seeds its prose and first word, and date is its
// pubDate, a Monday unless changed.
struct FeedItemFixture {
    int number;  // its page is /a/<number>.html
    std::string title;
    int words;  // in content:encoded; 0: no content
    std::string date = "Mon, 05 Mar 2001 08:00:00 GMT";
};

class SiteSettingsCycleTest : public CycleTest {
protected:
    SiteSettingsCycleTest() {
        // Records the path of every request the site answers; the lock guards the list against
        // articleFetches reading it from the test.
        site.http().set_logger([this](const httplib::Request& request, const httplib::Response&) {
            const std::lock_guard lock(m_mutex);
            m_served.push_back(request.path);
        });
    }
    // The cycle belongs to the base fixture, whose members outlive site and live; resetting it
    // first ends it while the server and transfer it ran with still exist.
    ~SiteSettingsCycleTest() override { cycle.reset(); }

    // An RSS feed at /feed.xml, each item's page at /a/<number>.html with the
    // same prose, and Alpha reading it alone.
    void serveFeed(const std::vector<FeedItemFixture>& items) {
        std::string feed =
            "<?xml version=\"1.0\"?>\n<rss version=\"2.0\" "
            "xmlns:content=\"http://purl.org/rss/1.0/modules/content/\"><channel>"
            "<title>Alpha</title>";
        for (const FeedItemFixture& item : items) {
            const std::string path = "/a/" + std::to_string(item.number) + ".html";
            // The description starts with the item's distinct first word, which the book is later
            // searched for whichever source an item was read from.
            feed += "<item><title>" + item.title + "</title><link>" + site.url(path) +
                    "</link><pubDate>" + item.date + "</pubDate><description>" +
                    distinctFirstWord(item.number) + " in short</description>";
            // Only items with words get content:encoded; a 0 leaves the item with just the short
            // description.
            if (item.words > 0)
                feed += "<content:encoded><![CDATA[" + distinctProse(item.number, item.words) +
                        "]]></content:encoded>";
            feed += "</item>";
            // Every page holds 200 words of the item's prose, however many the feed carries.
            serve(site.http(), path,
                  "<html><head><title>" + item.title + "</title></head><body><article><h1>" +
                      item.title + "</h1>" + distinctProse(item.number, 200) +
                      "</article></body></html>");
        }
        serve(site.http(), "/feed.xml", feed + "</channel></rss>", 200, "application/rss+xml");
        site.start();
        // A single section, Alpha, whose article pages lie under /a/, queued alone.
        catalogue = {{"Alpha", site.url("/feed.xml"), site.url("/a/")}};
        queue({0});
    }

    SiteSettings& settings() { return inputs.sections[0].settings; }

    void runCycle() {
        runLive(live);
        // On failure the whole observer log is printed.
        ASSERT_EQ(cycle->result(), CycleResult::Built) << testing::PrintToString(observer.log);
    }

    // The article pages the site was asked for, in the order asked.
    Texts articleFetches() {
        // Copies under the lock, keeps only /a/ paths and sorts them, so comparisons do not depend
        // on the order of fetches.
        const std::lock_guard lock(m_mutex);
        Texts fetched;
        for (const std::string& path : m_served)
            if (path.starts_with("/a/")) fetched.push_back(path);
        std::sort(fetched.begin(), fetched.end());
        return fetched;
    }

    Texts bookTitles() const {
        Texts titles;
        // at(0) throws when no book job was made instead of reading past the end.
        for (const BookRecord& record : builder.jobs.at(0).records) titles.push_back(record.title);
        return titles;
    }

    // The counts of the first site settled, here the only one queued.
    SiteTally tally() const { return observer.settled.at(0).tally; }

    LoopbackServer site;
    CurlTransfer live;

private:
    std::mutex m_mutex;
    Texts m_served;
};

// The feed's own text or the pages.
struct SourceCase {
    const char* name;
    ArticleSource source;
    std::vector<int> words;  // of each item's content:encoded, items 1, 2, ...
    Texts fetched;           // the article pages asked for
    std::string sourceLine;  // the log's word on auto's choice, or ""
};

class ArticleSourceTable : public SiteSettingsCycleTest,
                           public ::testing::WithParamInterface<SourceCase> {};

TEST_P(ArticleSourceTable, TakesTheFeedsTextOrFetchesThePage) {
    const SourceCase& c = GetParam();
    std::vector<FeedItemFixture> items;
    Texts titles;
    // Item numbers start at 1, so words[0] belongs to Story 1 and /a/1.html.
    for (std::size_t i = 0; i < c.words.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        items.push_back({number, "Story " + std::to_string(number), c.words[i]});
        titles.push_back("Story " + std::to_string(number));
    }
    serveFeed(items);
    settings().articleSource = c.source;

    runCycle();

    EXPECT_EQ(articleFetches(), c.fetched);
    EXPECT_EQ(bookTitles(), titles);
    for (std::size_t i = 0; i < c.words.size(); ++i)
        EXPECT_NE(builder.bookBytes.value_or("").find(distinctFirstWord(static_cast<int>(i) + 1)),
                  std::string::npos)
            << "item " << i + 1;
    // Items not fetched were read from the feed: in FeedSourceFetchesOnlyTheShortItems four items
    // less two pages gives 2.
    const int fromFeed = static_cast<int>(c.words.size() - c.fetched.size());
    EXPECT_EQ(tally().fromFeed, fromFeed);
    // Only the auto choice is told in the log; with Page or Feed chosen outright no such line is
    // expected.
    const Texts lines = observer.logOf({"status Alpha: the feed"});
    EXPECT_EQ(lines, c.sourceLine.empty() ? Texts{} : Texts{"status Alpha: " + c.sourceLine});
}

// Auto reads the feed when all of {200, 180, 300} carry whole text and the pages when {40, 0, 60}
// do not; Feed fetches only the 40-word and the empty item, keeping the 200- and 160-word ones
// from the feed.
INSTANTIATE_TEST_SUITE_P(
    Sources, ArticleSourceTable,
    ::testing::Values(
        SourceCase{"FullTextFeedIsReadWithoutItsPages",
                   ArticleSource::Auto,
                   {200, 180, 300},
                   {},
                   "the feed's items carry their whole text: articles are read from the feed "
                   "(ArticleSource auto chose feed)."},
        SourceCase{"SummariesFallBackToThePages",
                   ArticleSource::Auto,
                   {40, 0, 60},
                   {"/a/1.html", "/a/2.html", "/a/3.html"},
                   "the feed's items carry no whole text: each article's page is fetched "
                   "(ArticleSource auto chose page)."},
        SourceCase{"PageSourceFetchesPagesOfAFullTextFeed",
                   ArticleSource::Page,
                   {200, 200, 200},
                   {"/a/1.html", "/a/2.html", "/a/3.html"},
                   ""},
        SourceCase{"FeedSourceFetchesOnlyTheShortItems",
                   ArticleSource::Feed,
                   {200, 40, 0, 160},
                   {"/a/2.html", "/a/3.html"},
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A feed of 20: reports, sport, opinion columns, two items two days old.
std::vector<FeedItemFixture> mixedFeed() {
    // Sport titles fall on multiples of 5; items 3, 8 and 13 are columns; 11 is a column that also
    // holds sport; 7 has opinion not at its start; 6 holds sport only inside a word; 19 and 20 are
    // dated two days before the others.
    std::vector<FeedItemFixture> items;
    for (int number = 1; number <= 20; ++number) {
        std::string title = "Report " + std::to_string(number);
        if (number % 5 == 0) title = "Sport: match " + std::to_string(number);
        if (number == 3 || number == 8 || number == 13)
            title = "Opinion: view " + std::to_string(number);
        if (number == 11) title = "Opinion: sport pundits disagree";
        if (number == 7) title = "Weekly opinion: not a column";
        if (number == 6) title = "Transport plan";
        FeedItemFixture item{number, title, 30};
        if (number >= 19) item.date = "Sat, 03 Mar 2001 08:00:00 GMT";
        items.push_back(item);
    }
    return items;
}

struct ChoiceCase {
    const char* name;
    std::function<void(SiteSettings&)> set;
    std::vector<int> kept;  // the items in the book, in feed order
    SiteTally tally;
};

class SiteChoiceTable : public SiteSettingsCycleTest,
                        public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SiteChoiceTable, LeavesOutWhatTheSiteSaysBeforeAnyFetch) {
    const ChoiceCase& c = GetParam();
    const std::vector<FeedItemFixture> items = mixedFeed();
    serveFeed(items);
    c.set(settings());

    runCycle();

    Texts titles;
    Texts fetched;
    for (const int number : c.kept) {
        titles.push_back(items[static_cast<std::size_t>(number - 1)].title);
        fetched.push_back("/a/" + std::to_string(number) + ".html");
    }
    // Sorted like articleFetches, while titles keep feed order.
    std::sort(fetched.begin(), fetched.end());
    EXPECT_EQ(bookTitles(), titles);
    // Only the articles taken are fetched.
    EXPECT_EQ(articleFetches(), fetched);
    EXPECT_EQ(tally(), c.tally);
    // The outcome the site line is built from: Alpha read with as many articles as kept, and the
    // expected counts.
    const SectionOutcome read{
        "Alpha", SectionState::Read, static_cast<int>(c.kept.size()), {}, c.tally};
    // The log says it when the site's settings made a difference.
    EXPECT_EQ(observer.logOf({"status Alpha: index read"}),
              c.tally == SiteTally{} ? Texts{} : Texts{"status " + StatusLog::siteLine(read)});
}

// MaxArticles 3 keeps items 1 to 3 and puts the other 17 in the first place of the tally.
INSTANTIATE_TEST_SUITE_P(
    Choices, SiteChoiceTable,
    ::testing::Values(ChoiceCase{"MaxArticlesTakesTheFirstInFeedOrder",
                                 [](SiteSettings& s) { s.maxArticles = 3; },
                                 {1, 2, 3},
                                 {17, 0, 0, 0}},
                      // "sport" begins no word of "Transport plan".
                      ChoiceCase{"ExcludeLeavesOutItsWordOnly",
                                 [](SiteSettings& s) {
                                     // Items 5, 10, 11 and 15 go for sport, 19 and 20 for their
                                     // age; 20, both old and sport, is counted once, as old,
                                     // giving {0, 2, 4, 0} and 14 kept.
                                     s.exclude = "sport";
                                     s.oldestArticleDays = 1;
                                 },
                                 {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 14, 16, 17, 18},
                                 {0, 2, 4, 0}},
                      // "Weekly opinion:" does not begin with it; "Opinion: sport" is excluded.
                      ChoiceCase{"IncludeExpressionKeepsOnlyTheColumnAndExcludeWins",
                                 [](SiteSettings& s) {
                                     // Of the four titles starting Opinion:, 11 also holds sport,
                                     // so 3, 8 and 13 are kept and the other 17 land in the third
                                     // count.
                                     s.include = "/^Opinion:/";
                                     s.exclude = "sport";
                                 },
                                 {3, 8, 13},
                                 {0, 0, 17, 0}},
                      ChoiceCase{"OldestArticleDaysOfTheSiteOverridesHarvest",
                                 [](SiteSettings& s) {
                                     // One day drops 19 and 20, which the run's own setting keeps
                                     // in the last case; 17 of the 18 left are taken, so 18 falls
                                     // to the limit: {1, 2, 0, 0}.
                                     s.oldestArticleDays = 1;
                                     s.maxArticles = 17;
                                 },
                                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
                                 {1, 2, 0, 0}},
                      ChoiceCase{
                          "WithoutSettingsEveryItemIsTaken",
                          [](SiteSettings&) {},
                          {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
                          {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bm::test
