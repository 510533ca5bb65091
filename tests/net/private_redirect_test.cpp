// Redirects from a public address to the machine's own addresses, served
// from addresses added to the loopback device of a network namespace (see
// with_addresses.sh): 203.0.113.7 stands for a public site, 192.168.77.7 for
// a home server.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fetch_helpers.h"
#include "net/curl_transfer.h"
#include "support/hostile_server.h"
#include "support/loopback_server.h"
#include "tinyproxy_process.h"

namespace bm::test {
namespace {

constexpr const char* kPublicAddress = "203.0.113.7";
constexpr const char* kPrivateAddress = "192.168.77.7";
constexpr const char* kRefusal = "redirect to a private address refused";

// A site on address whose /redirect?to=URL sends the fetch to URL.
class RedirectingSite {
public:
    explicit RedirectingSite(const std::string& address) : m_server(address) {
        m_server.http().set_keep_alive_timeout(1);  // so stopping does not wait long
        m_server.http().Get("/redirect", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect(req.get_param_value("to"));
        });
        m_server.http().Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("site page", "text/html");
        });
        m_server.start();
    }

    // The targets here hold no character a query would need escaped.
    std::string redirectTo(const std::string& target) const {
        return m_server.url("/redirect?to=" + target);
    }
    std::string url(const std::string& path) const { return m_server.url(path); }

private:
    LoopbackServer m_server;
};

class PrivateRedirectTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!isLocalAddress(kPublicAddress) || !isLocalAddress(kPrivateAddress))
            GTEST_SKIP() << "needs " << kPublicAddress << " and " << kPrivateAddress
                         << " on a loopback device: run as root through "
                            "tests/net/with_addresses.sh (CTest does)";
        publicSite.emplace(kPublicAddress);
        privateSite.emplace(kPrivateAddress);
        target.setPage("secret", "<p>only for this machine</p>");
    }

    // The failure of a fetch that must be refused, checked for the refusal.
    void expectRefused(const std::string& url) {
        const Fetched fetched = fetch(transfer, url);
        ASSERT_TRUE(fetched.result.failure) << url;
        EXPECT_EQ(fetched.result.failure->number(), failure::kRefused);
        EXPECT_NE(fetched.result.failure->description().find(kRefusal), std::string::npos)
            << fetched.result.failure->description();
        EXPECT_EQ(fetched.states.back(), Transfer::Error);
    }

    HostileServer target;  // on 127.0.0.1
    std::optional<RedirectingSite> publicSite;
    std::optional<RedirectingSite> privateSite;
    CurlTransfer transfer;
};

TEST_F(PrivateRedirectTest, PublicToLoopbackIsRefusedBeforeAnyConnection) {
    expectRefused(publicSite->redirectTo(target.url("/good/secret")));
    EXPECT_EQ(target.acceptedConnections(), 0);
}

TEST_F(PrivateRedirectTest, NameThatLeadsToLoopbackIsJudgedByItsAddress) {
    const std::string byName = "http://localhost:" + std::to_string(target.port()) + "/good/secret";
    expectRefused(publicSite->redirectTo(byName));
    EXPECT_EQ(target.acceptedConnections(), 0);
}

TEST_F(PrivateRedirectTest, KeptLoopbackConnectionIsRefusedToo) {
    target.setPage("open", "<p>open</p>");
    EXPECT_EQ(fetchText(transfer, target.url("/good/open")), "<p>open</p>");
    expectRefused(publicSite->redirectTo(target.url("/good/secret")));
    EXPECT_EQ(target.timesRequested("/good/secret"), 0);
}

TEST_F(PrivateRedirectTest, PrivateToLoopbackIsRefused) {
    expectRefused(privateSite->redirectTo(target.url("/good/secret")));
    EXPECT_EQ(target.acceptedConnections(), 0);
}

TEST_F(PrivateRedirectTest, RedirectsWithinAKindOrOutToPublicAreFollowed) {
    const RedirectingSite loopbackSite("127.0.0.1");
    struct Case {
        const char* what;
        std::string url;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"loopback to loopback", loopbackSite.redirectTo(target.url("/good/secret")),
         "<p>only for this machine</p>"},
        {"loopback to public", loopbackSite.redirectTo(publicSite->url("/page")), "site page"},
        {"public to public", publicSite->redirectTo(publicSite->url("/page")), "site page"},
        {"private to private", privateSite->redirectTo(privateSite->url("/page")), "site page"},
    };
    for (const Case& c : cases) {
        const Fetched fetched = fetch(transfer, c.url);
        EXPECT_FALSE(fetched.result.failure.has_value())
            << c.what << ": " << fetched.result.failure.value_or(Failure(0, "")).description();
        EXPECT_EQ(fetched.result.body, c.body) << c.what;
    }
}

// Through a proxy the connection is to the proxy, which looks up names
// itself: what a redirect's address names by itself is judged.
TEST_F(PrivateRedirectTest, ThroughANamedProxyAnAddressThatNamesLoopbackIsRefused) {
    TinyproxyProcess proxy;
    transfer.setProxyName(proxy.hostPort());
    transfer.setAccessMode(Transfer::NamedProxy);
    expectRefused(publicSite->redirectTo(target.url("/good/secret")));
    expectRefused(publicSite->redirectTo("http://localhost:" + std::to_string(target.port()) +
                                         "/good/secret"));
    EXPECT_EQ(target.acceptedConnections(), 0);
    EXPECT_EQ(fetchText(transfer, publicSite->redirectTo(publicSite->url("/page"))), "site page");
}

}  // namespace
}  // namespace bm::test
