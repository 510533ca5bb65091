// The index phase: every site's index page at once, the links in site
// order, each address once, the 404 test, dropping a site and Stop.
#include "cycle_fixture.h"

namespace bm::test {
namespace {

// A link with capitals, used to show that the root-relative form keeps its case when it is
// resolved.
const std::string kStoryTwo = "http://alpha.test/news/2001/03/05/Story-Two.html";

class IndexPhaseTest : public CycleTest {};

// begin requests both index pages before either arrives, so two transfers are waiting at the same
// time.
TEST_F(IndexPhaseTest, EveryIndexPageIsFetchedAtOnce) {
    indexes({kA1}, {kB1});
    begin();
    EXPECT_EQ(transfer.fetched, (Texts{kAlphaIndex, kBetaIndex}));
    EXPECT_EQ(transfer.waiting(), 2u);
}

TEST_F(IndexPhaseTest, LinksFollowSiteOrderWhateverOrderTheIndexPagesArriveIn) {
    // Off-mask links and yesterday's news stay out; the root-relative link
    // keeps its capitals.
    indexes({kA1, "http://alpha.test/sport/x.html", "/news/2001/03/05/Story-Two.html",
             "http://alpha.test/news/2001/03/04/old.html"},
            {kB1});
    articles({kA1, kStoryTwo, kB1});
    begin();
    transfer.deliverNewest();  // Beta's index first
    // Beta's links are held back until Alpha's index, earlier in site order, has been read.
    EXPECT_TRUE(observer.documents.empty());
    transfer.deliverNext();
    // Alpha's index gives kA1 and the resolved root-relative link. The sport link is off the mask
    // and the 4 March link is yesterday's, so both are dropped. Beta's kB1 follows.
    EXPECT_EQ(observer.documents, (Texts{kA1, kStoryTwo, kB1}));
    drive();
    EXPECT_EQ(cycle->result(), CycleResult::Built);
    EXPECT_EQ(transfer.fetched, (Texts{kAlphaIndex, kBetaIndex, kA1, kStoryTwo, kB1}));
}

// Alpha's index arrives first and Alpha leaves the list, leaving Beta. After Beta arrives, an
// empty list is reported.
TEST_F(IndexPhaseTest, SitesLeaveTheListAsTheyAreRead) {
    indexes({}, {});
    begin();
    transfer.deliverNext();
    EXPECT_EQ(observer.sections, Texts{"Beta"});
    transfer.deliverNext();
    EXPECT_EQ(observer.logOf({"sections "}), (Texts{"sections Beta", "sections "}));
}

TEST_F(IndexPhaseTest, EachAddressIsTakenOncePerCycleWhereItFirstStands) {
    // A picture and a headline link the same story; Beta links Alpha's story too.
    indexes({kA1, kA1, kStoryTwo}, {kStoryTwo, kB1, kA1});
    articles({kA1, kStoryTwo, kB1});
    transfer.page(kStoryTwo, articlePage("Two", "B"));
    // Beta's mask is emptied so its links to alpha.test are not filtered out by it. Only the rule
    // of one fetch per address keeps them out.
    inputs.sections[1].site.newsMask = "";
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(transfer.fetched, (Texts{kAlphaIndex, kBetaIndex, kA1, kStoryTwo, kB1}));
    ASSERT_EQ(builder.jobs.size(), 1u);
    const auto& records = builder.jobs[0].records;
    // Three records: kA1 and Story Two under Alpha, where they first stood, and kB1 under Beta.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].site, "Alpha");
    EXPECT_EQ(records[2].site, "Beta");
    EXPECT_EQ(records[2].address, kB1);
}

// Beta's index is redirected to port 8080 under /05/, so the relative "b2.html" resolves against
// that final address and not against kBetaIndex.
TEST_F(IndexPhaseTest, LinksResolveAgainstTheAddressThePageCameFrom) {
    transfer.page(kAlphaIndex, indexPage("Alpha", {}));
    transfer.page("http://beta.test:8080/05/index.html", indexPage("Beta", {"b2.html"}));
    transfer.redirect(kBetaIndex, "http://beta.test:8080/05/index.html");
    articles({"http://beta.test:8080/05/b2.html"});
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(transfer.fetched.back(), "http://beta.test:8080/05/b2.html");
}

// A 404 in Alpha's title makes its links count for nothing. Beta's 404 text in the body is
// ordinary content, and its link is harvested.
TEST_F(IndexPhaseTest, NotFoundTitleAddsNothingButNotFoundInTheBodyIsHarvested) {
    transfer.page(kAlphaIndex, "<title>Error: 404 Not Found</title><a href=\"" + kA1 + "\">x</a>");
    transfer.page(kBetaIndex,
                  "<title>Beta</title><p>404 not found</p><a href=\"" + kB1 + "\">x</a>");
    articles({kA1, kB1});
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(transfer.fetched, (Texts{kAlphaIndex, kBetaIndex, kB1}));
}

// RSS items keep feed order, so Story Two comes before kA1. The 27 February item is too old, the
// undated kA1 is kept, and the sport link falls outside the mask.
TEST_F(IndexPhaseTest, FeedGivesItsItemsInFeedOrderLeavingOutOldOnes) {
    // 5 March 2001; two days back is the oldest date kept.
    const auto item = [](const std::string& link, const std::string& date) {
        return "<item><title>t</title><link>" + link + "</link>" +
               (date.empty() ? "" : "<pubDate>" + date + "</pubDate>") + "</item>";
    };
    transfer.page(
        kAlphaIndex,
        "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Alpha</title>" +
            item(kStoryTwo, "Mon, 05 Mar 2001 06:00:00 GMT") +
            item("http://alpha.test/news/2001/03/05/old.html", "Tue, 27 Feb 2001 06:00:00 GMT") +
            item(kA1, "") + item("http://alpha.test/sport/x.html", "") + "</channel></rss>",
        "application/rss+xml");
    transfer.page(kBetaIndex, indexPage("Beta", {}));
    articles({kA1, kStoryTwo});
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(transfer.fetched, (Texts{kAlphaIndex, kBetaIndex, kStoryTwo, kA1}));
}

// The Atom entry is dated 27 February. It is within a 10-day limit, so the cycle builds, but too
// old for a 2-day limit, so the cycle has no news.
TEST_F(IndexPhaseTest, OldestArticleDaysMovesTheFeedsCutOff) {
    transfer.page(kAlphaIndex,
                  "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Alpha</title><entry><link "
                  "href=\"" +
                      kA1 + "\"/><updated>2001-02-27T10:00:00Z</updated></entry></feed>");
    transfer.page(kBetaIndex, indexPage("Beta", {}));
    articles({kA1});
    inputs.harvest.oldestArticleDays = 10;
    EXPECT_EQ(run(), CycleResult::Built);
    inputs.harvest.oldestArticleDays = 2;
    EXPECT_EQ(run(), CycleResult::NoNews);
}

// The only link is on another host and is taken from no site, so nothing is harvested. The stale
// book source is still removed.
TEST_F(IndexPhaseTest, NoLinkAnywhereIsNoNewsAndRemovesAnOldBookSource) {
    indexes({"http://elsewhere.test/x.html"}, {});
    writeFile(bookPath(), "left by an interrupted run");
    EXPECT_EQ(run(), CycleResult::NoNews);
    EXPECT_EQ(observer.statuses().back(), "No news to report.");
    EXPECT_FALSE(fileExists(bookPath()));
    EXPECT_TRUE(builder.jobs.empty());
}

// Alpha's failed index is reported in the "(-404)" form, and Beta's article is still fetched and
// built.
TEST_F(IndexPhaseTest, FailedIndexFetchIsReportedAndTheOtherSiteGoesOn) {
    transfer.fail(kAlphaIndex, 404, "HTTP 404 Not Found");
    transfer.page(kBetaIndex, indexPage("Beta", {kB1}));
    articles({kB1});
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(observer.errors(), Texts{"An error occurred: HTTP 404 Not Found (-404)"});
    EXPECT_EQ(transfer.fetched.back(), kB1);
}

// Host lookup is narrated only for the site read next. Beta, arriving early, is never narrated
// here, and only Alpha's line appears after Alpha arrives.
TEST_F(IndexPhaseTest, NarrationFollowsTheSiteReadNext) {
    indexes({}, {});
    begin();
    transfer.deliverNewest();  // Beta, while Alpha is still awaited: not narrated
    EXPECT_TRUE(observer.logOf({"status Looking up host"}).empty());
    transfer.deliverNext();
    EXPECT_EQ(observer.logOf({"status Looking up host"}),
              Texts{"status Looking up host: alpha.test "});
}

// Dropping Alpha while its index is in flight cancels that fetch and removes Alpha from the list.
// The cycle builds from Beta alone.
TEST_F(IndexPhaseTest, DoubleClickDropsExactlyThatSiteAndEndsItsFetch) {
    indexes({kA1}, {kB1});
    articles({kA1, kB1});
    begin();
    cycle->dropSection("Alpha");  // its index page is under way
    EXPECT_EQ(transfer.cancelled, Texts{kAlphaIndex});
    EXPECT_EQ(observer.sections, Texts{"Beta"});
    drive();
    EXPECT_EQ(cycle->result(), CycleResult::Built);
    // kAlphaIndex appears because it was requested before the drop, but kA1 is never fetched.
    EXPECT_EQ(transfer.fetched, (Texts{kAlphaIndex, kBetaIndex, kB1}));
}

// Beta's index has arrived and is waiting on Alpha, so dropping Beta discards its links and only
// kA1 is fetched.
TEST_F(IndexPhaseTest, DroppingTheSecondSiteKeepsTheFirst) {
    indexes({kA1}, {kB1});
    articles({kA1, kB1});
    begin();
    transfer.deliverNewest();  // Beta's page has come and waits for Alpha
    cycle->dropSection("Beta");
    drive();
    EXPECT_EQ(transfer.fetched, (Texts{kAlphaIndex, kBetaIndex, kA1}));
}

// With both index pages stalled, stop ends the cycle at once: no transfer left waiting, the old
// book source removed, no job made, and these three statuses in order.
TEST_F(IndexPhaseTest, StopWhileIndexPagesStallEndsAtOnce) {
    transfer.stall(kAlphaIndex);
    transfer.stall(kBetaIndex);
    writeFile(bookPath(), "old");
    begin();
    cycle->stop();
    EXPECT_EQ(cycle->result(), CycleResult::Stopped);
    EXPECT_EQ(transfer.waiting(), 0u);
    EXPECT_EQ(observer.statuses(),
              (Texts{"Parsing HTML document...", "Please wait, stopping process...",
                     "User stopped process before session completed."}));
    EXPECT_FALSE(fileExists(bookPath()));
    EXPECT_TRUE(builder.jobs.empty());
}

}  // namespace
}  // namespace bm::test
