// Discovery against sites on loopback, through the real transfer: what the
// page declares, the usual feed addresses, robots.txt's sitemaps, the mask
// of dated links, and the limits every fetch keeps. Run in a network
// namespace of its own (see tests/net/with_addresses.sh): 203.0.113.9
// stands for a public site.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>

#include "app/site_discovery.h"
#include "net/curl_transfer.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/loopback_server.h"

namespace bm::test {
namespace {

// The redirect test skips unless this address is on a local device.
constexpr const char* kPublicAddress = "203.0.113.9";

// When redirect is set, the handler answers only with the redirect and ignores status, body and
// type. Otherwise the answer is a 200 text/html page by default.
struct Answer {
    int status = 200;
    std::string body;
    std::string type = "text/html";
    std::string redirect;  // when set, a redirect there
};

// A site that answers what the test sets, 404 elsewhere, and counts every request.
class TableSite {
public:
    explicit TableSite(const std::string& address = "127.0.0.1") : m_server(address) {
        m_server.http().set_keep_alive_timeout(1);
        m_server.http().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            // Counted before the lookup, so requests answered with 404 or a redirect count too.
            ++m_requests[req.path];
            const auto found = m_answers.find(req.path);
            if (found == m_answers.end()) {
                res.status = 404;
                // Unknown paths get 404 with a page that still has a title.
                res.set_content("<title>Not here</title>", "text/html");
                return;
            }
            if (!found->second.redirect.empty()) {
                res.set_redirect(found->second.redirect);
                return;
            }
            res.status = found->second.status;
            res.set_content(found->second.body, found->second.type);
        });
        m_server.start();
    }
    void answer(const std::string& path, Answer answer) {
        std::lock_guard lock(m_mutex);
        // A later call for the same path replaces the earlier answer.
        m_answers[path] = std::move(answer);
    }
    std::string url(const std::string& path) const { return m_server.url(path); }
    int requests(const std::string& path) {
        std::lock_guard lock(m_mutex);
        // Uses operator[], so a path never requested reads 0.
        return m_requests[path];
    }
    int allRequests() {
        std::lock_guard lock(m_mutex);
        // Sums over every path, answered or not; the tests compare the total with
        // SiteDiscovery::kMostFetches.
        int total = 0;
        for (const auto& [path, count] : m_requests) total += count;
        return total;
    }

private:
    LoopbackServer m_server;
    std::mutex m_mutex;
    std::map<std::string, Answer> m_answers;
    std::map<std::string, int> m_requests;
};

std::string rss(const std::vector<std::string>& titles) {
    std::string items;
    for (std::size_t i = 0; i < titles.size(); ++i)
        items += "<item><title>" + titles[i] + "</title><link>/rss/" + std::to_string(i) +
                 "</link></item>";
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>T</title>" + items +
           "</channel></rss>";
}

std::string atom(const std::vector<std::string>& titles) {
    std::string entries;
    for (std::size_t i = 0; i < titles.size(); ++i)
        entries += "<entry><title>" + titles[i] + "</title><link href=\"/atom/" +
                   std::to_string(i) + "\"/><updated>2026-12-14T08:00:00Z</updated></entry>";
    return "<?xml version=\"1.0\"?><feed xmlns=\"http://www.w3.org/2005/Atom\"><title>T</title>" +
           entries + "</feed>";
}

std::string page(const std::string& head, const std::string& body) {
    // Every page's title is "Harbour Times", the site name the first test expects from each row.
    return "<html><head><title>Harbour Times</title>" + head + "</head><body>" + body +
           "</body></html>";
}

std::string anchors(const std::vector<std::pair<std::string, std::string>>& links) {
    std::string text;
    // Each anchor is followed by a blank.
    for (const auto& [href, words] : links) text += "<a href=\"" + href + "\">" + words + "</a> ";
    return text;
}

class SiteDiscoveryTest : public ::testing::Test {
protected:
    DiscoveryReport discover(const std::string& address) {
        std::optional<DiscoveryReport> report;
        // The callback captures report by reference, and discovery lives on this frame for the
        // whole wait. If waitFor gives up, the EXPECT fails and an empty report is returned.
        SiteDiscovery discovery(transfer, address, clock.today(), harvest,
                                [&](const DiscoveryReport& done) { report = done; });
        discovery.start();
        EXPECT_TRUE(waitFor([&] { return report.has_value(); })) << address;
        return report.value_or(DiscoveryReport{});
    }

    static const IndexProposal* proposalAt(const DiscoveryReport& report,
                                           const std::string& address) {
        // Returns a pointer into report, valid only while report lives; the result is nullptr when
        // no proposal has that index address.
        for (const IndexProposal& proposal : report.proposals)
            if (proposal.indexUrl == address) return &proposal;
        return nullptr;
    }

    static std::string outcomeOf(const DiscoveryReport& report, const std::string& address) {
        for (const DiscoveryAttempt& attempt : report.tried)
            if (attempt.address == address) return attempt.outcome;
        // "(not tried)" holds neither "404" nor "not fetched", so a check for either fails for an
        // address that was never attempted.
        return "(not tried)";
    }

    FakeClock clock;
    HarvestSettings harvest;
    CurlTransfer transfer;
    TableSite site;

    // Fixes today to the date the dated links in these tests use as today.
    void SetUp() override { clock.date = {2026, 12, 14}; }
};

// Each row: what the site serves, and the proposals it must give, in order.
struct Row {
    const char* name;
    std::map<std::string, Answer> answers;
    // kind and path of each proposal, best first.
    std::vector<std::pair<std::string, std::string>> proposals;
};

TEST_F(SiteDiscoveryTest, ProposalsOfEachKindOfSite) {
    // Three links of today, four of the day before and one undated; the row expects a mask whose
    // index is the start page.
    const std::string dated = anchors({{"/2026/12/14/harbour.html", "Harbour reopens"},
                                       {"/2026/12/14/ferry.html", "Ferry runs early"},
                                       {"/2026/12/14/bridge.html", "Bridge repaired"},
                                       {"/2026/12/13/old-a.html", "Old A"},
                                       {"/2026/12/13/old-b.html", "Old B"},
                                       {"/2026/12/13/old-c.html", "Old C"},
                                       {"/2026/12/13/old-d.html", "Old D"},
                                       {"/about.html", "About"}});
    // In the first row, the second link is expected though its rel is capitalized and its type has
    // a charset. Its relative href resolves to /a.xml. In the second, /rss answers 404 and
    // /index.xml is HTML, so only /feed is offered. In the third, robots.txt spells its field
    // SITEMAP. The last page has two links of today, one of the day before and one in another date
    // layout, and no proposal is expected.
    const std::vector<Row> rows = {
        {"declared rss and atom",
         {{"/",
           {200,
            page("<link rel=\"alternate\" type=\"application/rss+xml\" href=\"/r.xml\">"
                 "<link rel=\"Alternate\" type=\"application/atom+xml; charset=utf-8\" "
                 "href=\"a.xml\">",
                 ""),
            "text/html",
            {}}},
          {"/r.xml", {200, rss({"R one", "R two"}), "application/rss+xml", {}}},
          {"/a.xml", {200, atom({"A one"}), "application/atom+xml", {}}},
          // Not tried: the page declares its feeds.
          {"/feed", {200, rss({"Guessed"}), "application/rss+xml", {}}}},
         {{"rss", "/r.xml"}, {"atom", "/a.xml"}}},
        {"usual addresses when none is declared",
         {{"/", {200, page("", "<p>no feed named</p>"), "text/html", {}}},
          {"/feed", {200, rss({"F one"}), "application/rss+xml", {}}},
          {"/rss", {404, "gone", "text/plain", {}}},
          {"/index.xml", {200, "<html><title>Home</title></html>", "text/html", {}}}},
         {{"rss", "/feed"}}},
        {"a sitemap of robots.txt",
         {{"/", {200, page("", ""), "text/html", {}}},
          {"/robots.txt",
           {200,
            "User-agent: *\nDisallow: /x\nSITEMAP: " + site.url("/news-sitemap.xml") + "\n",
            "text/plain",
            {}}},
          {"/news-sitemap.xml",
           {200,
            "<?xml version=\"1.0\"?><urlset "
            "xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\" "
            "xmlns:news=\"http://www.google.com/schemas/sitemap-news/0.9\"><url><loc>" +
                site.url("/2026/12/14/s.html") + "</loc></url></urlset>",
            "application/xml",
            {}}}},
         {{"news-sitemap", "/news-sitemap.xml"}}},
        {"today's dated links", {{"/", {200, page("", dated), "text/html", {}}}}, {{"mask", "/"}}},
        {"fewer than three dated links",
         {{"/",
           {200,
            page("", anchors({{"/2026/12/14/a.html", "A"},
                              {"/2026/12/14/b.html", "B"},
                              {"/2026/12/13/c.html", "C"},
                              {"/2026-12-12/d.html", "D"}})),
            "text/html",
            {}}}},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh site for each row, so answers and request counts do not carry over between rows.
        TableSite table;
        for (const auto& [path, answer] : row.answers) {
            Answer served = answer;
            // The rows name this test's own site; each row has a site of its own.
            const std::string own = site.url("");
            // Rewrites every mention of the fixture's own site, such as the sitemap address in
            // robots.txt, to this row's site, which listens on another port.
            for (std::size_t at; (at = served.body.find(own)) != std::string::npos;)
                served.body.replace(at, own.size(), table.url(""));
            table.answer(path, served);
        }
        const DiscoveryReport report = discover(table.url("/"));
        ASSERT_FALSE(report.failure) << *report.failure;
        ASSERT_EQ(report.proposals.size(), row.proposals.size());
        for (std::size_t i = 0; i < row.proposals.size(); ++i) {
            EXPECT_EQ(report.proposals[i].kind, row.proposals[i].first);
            // The row's expected paths are made into addresses on this row's site before
            // comparing.
            EXPECT_EQ(report.proposals[i].indexUrl, table.url(row.proposals[i].second));
        }
        // Every row, however many candidates it offers, stays within the fetch limit.
        EXPECT_LE(table.allRequests(), static_cast<int>(SiteDiscovery::kMostFetches));
        EXPECT_EQ(report.siteName, "Harbour Times");
    }
}

TEST_F(SiteDiscoveryTest, DeclaredFeedsAreCountedWithTheirTitles) {
    // The og:site_name content has blanks at both ends and two between the words. It is expected
    // back trimmed with one blank, in place of the page title.
    site.answer("/", {200,
                      page("<link rel=\"alternate\" type=\"application/rss+xml\" href=\"/r.xml\">"
                           "<meta property=\"og:site_name\" content=\" The  Harbour \">",
                           ""),
                      "text/html",
                      {}});
    site.answer("/r.xml", {200, rss({"One", "Two", "Three", "Four"}), "application/rss+xml", {}});
    const DiscoveryReport report = discover(site.url("/"));
    ASSERT_EQ(report.proposals.size(), 1u);
    // All four items count as articles, but only the first three titles are kept.
    EXPECT_EQ(report.proposals[0].articles, 4u);
    EXPECT_EQ(report.proposals[0].titles, (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(report.siteName, "The Harbour");
    // Guessed addresses are left alone once the page names a feed.
    EXPECT_EQ(site.requests("/feed"), 0);
    // The declared feed is fetched once, though it is both found and counted.
    EXPECT_EQ(site.requests("/r.xml"), 1);
}

TEST_F(SiteDiscoveryTest, AUsualAddressThatAnswers404IsNotOffered) {
    site.answer("/", {200, page("", ""), "text/html", {}});
    site.answer("/feed", {200, rss({"F"}), "application/rss+xml", {}});
    const DiscoveryReport report = discover(site.url("/"));
    EXPECT_NE(proposalAt(report, site.url("/feed")), nullptr);
    EXPECT_EQ(proposalAt(report, site.url("/rss")), nullptr);
    // /rss is still requested once, and its outcome records the 404.
    EXPECT_EQ(site.requests("/rss"), 1);
    EXPECT_NE(outcomeOf(report, site.url("/rss")).find("404"), std::string::npos)
        << outcomeOf(report, site.url("/rss"));
}

TEST_F(SiteDiscoveryTest, TodaysMaskTakesTodaysLinksWithTheirTexts) {
    // Four links of the day before, and today's e.html twice, first without text.
    site.answer("/", {200,
                      page("", anchors({{"/news/2026/12/13/a.html", "Yesterday A"},
                                        {"/news/2026/12/13/b.html", "Yesterday B"},
                                        {"/news/2026/12/13/c.html", "Yesterday C"},
                                        {"/news/2026/12/13/d.html", "Yesterday D"},
                                        {"/news/2026/12/14/e.html", ""},
                                        {"/news/2026/12/14/e.html", "Today E"},
                                        {"/news/2026/12/14/f.html", "Today F"},
                                        {"/news/2026/12/14/g.html", "Today G"},
                                        {"/news/2026/12/14/h.html", "Today H"}})),
                      "text/html",
                      {}});
    const DiscoveryReport report = discover(site.url("/"));
    const IndexProposal* mask = proposalAt(report, site.url("/"));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->kind, "mask");
    EXPECT_EQ(mask->newsMask, site.url("/news/YYYY/MM/DD/"));
    // e.html counts once despite its two anchors, and its title comes from the anchor that has
    // text; titles stop at three.
    EXPECT_EQ(mask->articles, 4u);
    EXPECT_EQ(mask->titles, (std::vector<std::string>{"Today E", "Today F", "Today G"}));
}

TEST_F(SiteDiscoveryTest, WithoutTodayTheLatestDateGivesTheMask) {
    // Compact eight-digit dates without separators, and none of them is today.
    site.answer("/", {200,
                      page("", anchors({{"/20261210/a", "A"},
                                        {"/20261210/b", "B"},
                                        {"/20261210/c", "C"},
                                        {"/20261211/d", "D"},
                                        {"/20261211/e", "E"},
                                        {"/20261211/f", "F"}})),
                      "text/html",
                      {}});
    const DiscoveryReport report = discover(site.url("/"));
    const IndexProposal* mask = proposalAt(report, site.url("/"));
    ASSERT_NE(mask, nullptr);
    // The mask keeps the compact form. articles is 0 because no link carries today's date.
    EXPECT_EQ(mask->newsMask, site.url("/YYYYMMDD/"));
    // Nothing of today on the page yet.
    EXPECT_EQ(mask->articles, 0u);
}

TEST_F(SiteDiscoveryTest, AtMostTenFetchesAndNoSitemapOfAnotherHost) {
    std::string head;
    // Twelve declared feeds, none answered, so each one is a 404 that still costs a fetch. With
    // the page and robots.txt, there are more candidates than the limit allows.
    for (int i = 0; i < 12; ++i)
        head += "<link rel=\"alternate\" type=\"application/rss+xml\" href=\"/f" +
                std::to_string(i) + ".xml\">";
    site.answer("/", {200, page(head, ""), "text/html", {}});
    // A second host, named first among the sitemaps.
    TableSite other("127.0.0.2");
    other.answer("/sitemap.xml", {200, "<urlset></urlset>", "application/xml", {}});
    site.answer("/robots.txt", {200,
                                "Sitemap: " + other.url("/sitemap.xml") + "\nSitemap: " +
                                    site.url("/s1.xml") + "\nSitemap: " + site.url("/s2.xml") +
                                    "\nSitemap: " + site.url("/s3.xml") + "\n",
                                "text/plain",
                                {}});
    const DiscoveryReport report = discover(site.url("/"));
    // The site gets exactly the limit's worth of requests and the other host none. That host's
    // sitemap and the site's last sitemap are both reported as not fetched.
    EXPECT_EQ(site.allRequests(), static_cast<int>(SiteDiscovery::kMostFetches));
    EXPECT_EQ(other.allRequests(), 0);
    EXPECT_NE(outcomeOf(report, other.url("/sitemap.xml")).find("not fetched"), std::string::npos);
    EXPECT_NE(outcomeOf(report, site.url("/s3.xml")).find("not fetched"), std::string::npos);
}

TEST_F(SiteDiscoveryTest, APageThatCannotBeHadIsTheFailure) {
    // Only the start page is fetched. When it answers 404, discovery ends with a failure naming
    // 404 and proposes nothing.
    const DiscoveryReport report = discover(site.url("/missing"));
    ASSERT_TRUE(report.failure);
    EXPECT_NE(report.failure->find("404"), std::string::npos) << *report.failure;
    EXPECT_TRUE(report.proposals.empty());
    EXPECT_EQ(site.allRequests(), 1);
}

TEST_F(SiteDiscoveryTest, ARedirectToAPrivateAddressIsRefused) {
    // Skips unless kPublicAddress is on a local device, which the script named in the message sets
    // up.
    if (!isLocalAddress(kPublicAddress))
        GTEST_SKIP() << "needs " << kPublicAddress
                     << " on a loopback device: run as root through tests/net/with_addresses.sh "
                        "(CTest does)";
    TableSite publicSite(kPublicAddress);
    site.answer("/secret.xml", {200, rss({"Secret"}), "application/rss+xml", {}});
    publicSite.answer("/", {200,
                            page("<link rel=\"alternate\" type=\"application/rss+xml\" "
                                 "href=\"/feed.xml\">",
                                 ""),
                            "text/html",
                            {}});
    // The declared feed redirects to the loopback site. The test expects the redirect to be
    // refused before secret.xml is ever requested, and the outcome to say so.
    publicSite.answer("/feed.xml", {302, {}, {}, site.url("/secret.xml")});
    const DiscoveryReport report = discover(publicSite.url("/"));
    EXPECT_TRUE(report.proposals.empty());
    EXPECT_EQ(site.requests("/secret.xml"), 0);
    EXPECT_NE(outcomeOf(report, publicSite.url("/feed.xml"))
                  .find("redirect to a private address refused"),
              std::string::npos)
        << outcomeOf(report, publicSite.url("/feed.xml"));
}

}  // namespace
}  // namespace bm::test
