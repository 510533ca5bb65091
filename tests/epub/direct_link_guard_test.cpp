// What a feed and its articles may lead a cycle to, as redirects may: from a
// public address, never this machine's or its network's addresses; from a
// home server on such an address, its own kind still. Served from addresses
// added to the loopback device of a network namespace (see
// tests/net/with_addresses.sh): 203.0.113.5 stands for a public site,
// 192.168.77.5 for one on the home network.

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>

#include "cycle_fixture.h"
#include "epub/epub_builder.h"
#include "epub_reading.h"
#include "net/curl_transfer.h"
#include "sample_pictures.h"
#include "support/event_loop_wait.h"
#include "support/loopback_server.h"

namespace bm::test {
namespace {

enum class Place { Public, Private, Loopback, LoopbackByName };

constexpr const char* kPublicAddress = "203.0.113.5";
constexpr const char* kPrivateAddress = "192.168.77.5";
const std::string kTargetText = "Only this place knows the code of the harbour gate.";

// A site with a feed, its own story, a target story and a picture, counting
// the requests for the target story and the picture.
class Site {
public:
    explicit Site(const std::string& address) : m_server(address) {
        m_server.http().set_keep_alive_timeout(1);  // so stopping does not wait long
        m_server.http().Get("/feed.xml", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(m_feed, "application/rss+xml");
        });
        m_server.http().Get("/05/own.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(story("The quay reopens", "The harbour quay reopened on Monday.", ""),
                            "text/html");
        });
        m_server.http().Get(
            "/05/target.html", [this](const httplib::Request&, httplib::Response& res) {
                ++m_targetRequests;
                res.set_content(story("The code", kTargetText, m_picture), "text/html");
            });
        m_server.http().Get("/pic.jpg", [this](const httplib::Request&, httplib::Response& res) {
            ++m_pictureRequests;
            res.set_content(harbourPicture(320, 200), "image/jpeg");
        });
        m_server.start();
    }

    // The feed lists the site's own story, then target.
    void listInFeed(const std::string& target) {
        m_feed = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Harbour</title>" +
                 item(url("/05/own.html")) + item(target) + "</channel></rss>";
    }
    // The target story shows picture.
    void showPicture(const std::string& picture) { m_picture = picture; }

    std::string url(const std::string& path) const { return m_server.url(path); }
    int port() const { return m_server.port(); }
    int targetRequests() const { return m_targetRequests; }
    int pictureRequests() const { return m_pictureRequests; }

private:
    static std::string item(const std::string& link) {
        return "<item><title>story</title><link>" + link + "</link></item>";
    }
    static std::string story(const std::string& title, const std::string& text,
                             const std::string& picture) {
        std::string page = "<html><head><title>" + title + "</title></head><body><article><h1>" +
                           title + "</h1><p>" + text +
                           " The boats were back at their moorings by noon and the fish market "
                           "opened an hour early, as it does on every feast day.</p>";
        if (!picture.empty())
            page +=
                "<figure><img src=\"" + picture + "\"><figcaption>The quay</figcaption></figure>";
        return page + "<p>The works end next year.</p></article></body></html>";
    }

    LoopbackServer m_server;
    std::string m_feed;
    std::string m_picture;
    std::atomic<int> m_targetRequests{0};
    std::atomic<int> m_pictureRequests{0};
};

struct LinkCase {
    const char* name;
    Place index;    // where the feed is
    Place article;  // the target story the feed lists
    Place picture;  // the picture the target story shows
    bool articleFetched;
    bool pictureFetched;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

class DirectLinkGuardTest : public CycleTest, public ::testing::WithParamInterface<LinkCase> {
protected:
    void SetUp() override {
        if (!isLocalAddress(kPublicAddress) || !isLocalAddress(kPrivateAddress))
            GTEST_SKIP() << "needs " << kPublicAddress << " and " << kPrivateAddress
                         << " on a loopback device: run as root through "
                            "tests/net/with_addresses.sh (CTest does)";
        // Fetches must not go to a proxy the environment names.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        m_sites.emplace(Place::Public, std::make_unique<Site>(kPublicAddress));
        m_sites.emplace(Place::Private, std::make_unique<Site>(kPrivateAddress));
        m_sites.emplace(Place::Loopback, std::make_unique<Site>("127.0.0.1"));
        inputs.options.outputFile = folder.file("news.epub");
        inputs.options.outputName = "news.epub";
        inputs.options.paperbackPath.clear();
    }

    // The cycle ends before the road and the transfer it uses.
    void TearDown() override { cycle.reset(); }

    Site& site(Place place) {
        return *m_sites.at(place == Place::LoopbackByName ? Place::Loopback : place);
    }
    // The address of path on the site of place; by name, the loopback site as
    // localhost, which only a look-up turns into its address.
    std::string url(Place place, const std::string& path) {
        if (place == Place::LoopbackByName)
            return "http://localhost:" + std::to_string(site(place).port()) + path;
        return site(place).url(path);
    }

    // The failure of a redirect from a public site to address.
    std::string redirectRefusal(const std::string& address) {
        LoopbackServer redirecting(kPublicAddress);
        redirecting.http().Get("/go", [address](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(address);
        });
        redirecting.start();
        CurlTransfer transfer;
        std::optional<FetchResult> result;
        transfer.start({redirecting.url("/go"), {}, {}},
                       [&](FetchResult fetched) { result = std::move(fetched); });
        waitFor([&] { return result.has_value(); });
        return result && result->failure ? result->failure->description() : "";
    }

    std::map<Place, std::unique_ptr<Site>> m_sites;
    CurlTransfer live;
    EpubBuilder epub{clock, live};
};

TEST_P(DirectLinkGuardTest, LinksReachOnlyWhatARedirectOfTheIndexCould) {
    const LinkCase& c = GetParam();
    const std::string target = url(c.article, "/05/target.html");
    const std::string picture = url(c.picture, "/pic.jpg");
    site(c.index).listInFeed(target);
    site(c.article).showPicture(picture);
    // A mask as wide as a feed of stories from anywhere needs.
    catalogue = {{"Harbour", url(c.index, "/feed.xml"), "http://"}};
    queue({0});

    runLive(live, &epub);

    ASSERT_EQ(cycle->result(), CycleResult::Built) << testing::PrintToString(observer.errors());
    const auto entries = readZipEntries(folder.file("news.epub"));
    bool hasText = false;
    int images = 0;
    for (const ZipEntry& entry : entries) {
        hasText = hasText || entry.content.find(kTargetText) != std::string::npos;
        if (entry.name.starts_with("OEBPS/images/i")) ++images;
    }
    EXPECT_EQ(hasText, c.articleFetched);
    EXPECT_EQ(site(c.article).targetRequests(), c.articleFetched ? 1 : 0);
    EXPECT_EQ(images, c.pictureFetched ? 1 : 0);
    EXPECT_EQ(site(c.picture).pictureRequests(), c.pictureFetched ? 1 : 0);

    // What is refused is refused as a redirect there would be.
    if (!c.articleFetched) {
        const std::string refusal = redirectRefusal(target);
        ASSERT_FALSE(refusal.empty());
        ASSERT_EQ(observer.outcomes.size(), 2u);
        EXPECT_EQ(observer.outcomes[1].failure, refusal);
        const auto omitted = readXmlElements(entryContent(entries, "OEBPS/omitted.xhtml"));
        EXPECT_EQ(textsOf(omitted, "dt"), Texts{target});
        EXPECT_EQ(textsOf(omitted, "dd"), Texts{refusal});
    } else if (!c.pictureFetched) {
        const std::string refusal = redirectRefusal(picture);
        ASSERT_FALSE(refusal.empty());
        ASSERT_EQ(observer.droppedImages.size(), 1u);
        EXPECT_EQ(observer.droppedImages[0].reason, refusal);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DirectLinkGuardTest,
    ::testing::Values(
        // From a public feed.
        LinkCase{"PublicFeedItemOnLoopback", Place::Public, Place::Loopback, Place::Loopback, false,
                 false},
        LinkCase{"PublicFeedItemNamedLocalhost", Place::Public, Place::LoopbackByName,
                 Place::Loopback, false, false},
        LinkCase{"PublicFeedItemOnPrivate", Place::Public, Place::Private, Place::Private, false,
                 false},
        LinkCase{"PublicPageImageOnLoopback", Place::Public, Place::Public, Place::Loopback, true,
                 false},
        LinkCase{"PublicPageImageOnPrivate", Place::Public, Place::Public, Place::Private, true,
                 false},
        LinkCase{"PublicFeedPublicStoryAndImage", Place::Public, Place::Public, Place::Public, true,
                 true},
        // A home server keeps its kind.
        LinkCase{"LoopbackHomeServer", Place::Loopback, Place::Loopback, Place::Loopback, true,
                 true},
        LinkCase{"PrivateHomeServer", Place::Private, Place::Private, Place::Private, true, true},
        LinkCase{"PrivateHomeServerPublicStory", Place::Private, Place::Public, Place::Public, true,
                 true}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bm::test
