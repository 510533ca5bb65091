/*
 * Tests the three access modes of CurlTransfer against a loopback HTTP server and a local proxy
 * process. The server's handlers record the Via header of every request they answer, in order. A
 * request carried by the proxy has the proxy's name in Via, and a direct one has an empty Via.
 * ScopedEnv sets proxy environment variables for part of a test, so each test can compare the
 * recorded list against the route it expects.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "fetch_helpers.h"
#include "net/curl_transfer.h"
#include "support/loopback_server.h"
#include "tinyproxy_process.h"

namespace bm::test {
namespace {

// Sets an environment variable for one test.
class ScopedEnv {
public:
    // The 1 passed to setenv overwrites any value already set.
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* m_name;
};

class ProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Handlers run on the server's own threads, so every request goes through record, which
        // locks.
        server.http().Get("/page", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("through", "text/plain");
        });
        server.http().Get("/moved", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_redirect("/page");
        });
        server.start();
    }

    void record(const httplib::Request& req) {
        std::lock_guard lock(mutex);
        vias.push_back(req.get_header_value("Via"));
    }

    // Returns a copy taken under the lock, so the test can read it while the server threads keep
    // running.
    std::vector<std::string> seenVias() {
        std::lock_guard lock(mutex);
        return vias;
    }

    // An empty list counts as not through the proxy, so a test in which no request arrived fails
    // instead of passing vacuously.
    static bool allThroughProxy(const std::vector<std::string>& seen) {
        if (seen.empty()) return false;
        for (const std::string& via : seen)
            if (via.find("tinyproxy") == std::string::npos) return false;
        return true;
    }

    TinyproxyProcess proxy;
    LoopbackServer server;
    CurlTransfer transfer;
    std::mutex mutex;
    std::vector<std::string> vias;
};

TEST_F(ProxyTest, NamedProxyCarriesEveryRequestIncludingRedirects) {
    transfer.setProxyName(proxy.hostPort());
    transfer.setAccessMode(Transfer::NamedProxy);
    EXPECT_EQ(fetchText(transfer, server.url("/page")), "through");
    EXPECT_EQ(fetchText(transfer, server.url("/moved")), "through");
    const Fetched last = fetch(transfer, server.url("/page"));
    EXPECT_EQ(last.result.body, "through");
    const auto seen = seenVias();
    // Four requests: /page, then /moved and the /page it redirects to, then /page again. The
    // redirect's request also carries the proxy's Via.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_TRUE(allThroughProxy(seen)) << ::testing::PrintToString(seen);
    // The host name is the site's, not the proxy's.
    for (const std::string& host : last.hosts) EXPECT_EQ(host, server.hostPort());
}

TEST_F(ProxyTest, NamedProxyIgnoresNoProxyFromTheEnvironment) {
    // This no_proxy would exempt the loopback server. A named proxy must still be used.
    ScopedEnv noProxy("no_proxy", "127.0.0.1,localhost");
    transfer.setProxyName(proxy.hostPort());
    transfer.setAccessMode(Transfer::NamedProxy);
    fetchText(transfer, server.url("/page"));
    EXPECT_TRUE(allThroughProxy(seenVias()));
}

TEST_F(ProxyTest, DefaultAccessFollowsTheProxyEnvironment) {
    {
        ScopedEnv httpProxy("http_proxy", "http://" + proxy.hostPort());
        transfer.setAccessMode(Transfer::DefaultAccess);
        fetchText(transfer, server.url("/page"));
    }
    // The scope above has ended and http_proxy is unset, so this fetch, still in DefaultAccess,
    // reaches the server directly and records an empty Via.
    fetchText(transfer, server.url("/page"));  // no proxy named anywhere: direct
    const auto seen = seenVias();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].find("tinyproxy"), std::string::npos) << seen[0];
    EXPECT_EQ(seen[1], "");
}

TEST_F(ProxyTest, DirectAccessIgnoresTheProxyEnvironment) {
    ScopedEnv httpProxy("http_proxy", "http://" + proxy.hostPort());
    transfer.setAccessMode(Transfer::Direct);
    fetchText(transfer, server.url("/page"));
    EXPECT_EQ(seenVias(), std::vector<std::string>{""});
}

TEST_F(ProxyTest, SwitchingBackFromTheProxyGoesDirect) {
    transfer.setProxyName(proxy.hostPort());
    transfer.setAccessMode(Transfer::NamedProxy);
    fetchText(transfer, server.url("/page"));
    // The name is cleared and the mode changed, so the second fetch must not keep the proxy from
    // the first.
    transfer.setProxyName("");
    transfer.setAccessMode(Transfer::DefaultAccess);
    fetchText(transfer, server.url("/page"));
    const auto seen = seenVias();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].find("tinyproxy"), std::string::npos);
    EXPECT_EQ(seen[1], "");
}

// No proxy listens on an unused port, so the only failure expected is a refused connection to the
// proxy, not a failed lookup of the site's name.
TEST(ProxyUnreachableTest, FailsWithoutLookingUpTheSite) {
    CurlTransfer transfer;
    transfer.setProxyName("127.0.0.1:" + std::to_string(unusedLoopbackPort()));
    transfer.setAccessMode(Transfer::NamedProxy);
    // The site's name is never resolved: the proxy would do that.
    const Fetched fetched = fetch(transfer, "http://www.brindlemark.example/zarn/");
    ASSERT_TRUE(fetched.result.failure);
    EXPECT_EQ(fetched.result.failure->number(), CURLE_COULDNT_CONNECT);
    ASSERT_FALSE(fetched.hosts.empty());
    EXPECT_EQ(fetched.hosts.back(), "www.brindlemark.example");
}

}  // namespace
}  // namespace bm::test
