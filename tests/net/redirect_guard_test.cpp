/*
 * Tests RedirectGuard, which allows or refuses each connection and each request of a fetch by the
 * kind of address it reaches, compared with the kind the fetch began on. A guard is built from the
 * start URL and a Route. Its first allowsConnection or allowsRequest calls record the start in
 * origin(), and later calls are judged against that start. A refused call leaves its URL in
 * refusedUrl(). hopCases gives one table that is used two ways: as a hop within one guard, and as
 * a new guard handed a page's origin.
 */
#include "net/redirect_guard.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <string>
#include <vector>

namespace bm::test {
namespace {

using Route = RedirectGuard::Route;

constexpr Route kDirect{true, false};
constexpr Route kNamedProxy{false, true};
constexpr Route kEnvironmentProxy{true, true};

struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
    const sockaddr& get() const { return reinterpret_cast<const sockaddr&>(storage); }
};

SocketAddress socketAddress(const std::string& ip) {
    SocketAddress address;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address.storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address.storage);
    if (inet_pton(AF_INET, ip.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        address.length = sizeof(sockaddr_in);
    } else if (inet_pton(AF_INET6, ip.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        address.length = sizeof(sockaddr_in6);
    }
    return address;
}

struct HopCase {
    const char* what;
    Route route;
    std::string startUrl;
    std::string startPeer;  // the address connected for the first request
    std::string hopUrl;
    std::string hopPeer;  // the address connected for the redirect
    bool allowed;
};

// The first request of a fetch, which every guard lets through.
RedirectGuard started(const HopCase& c) {
    // Both checks pass on the first request, and they make the start peer and the start URL the
    // origin that later calls compare against.
    RedirectGuard guard(c.startUrl, c.route);
    const SocketAddress start = socketAddress(c.startPeer);
    EXPECT_TRUE(guard.allowsConnection(start.get(), start.length, c.startUrl)) << c.what;
    EXPECT_TRUE(guard.allowsRequest(c.startPeer, c.startUrl)) << c.what;
    return guard;
}

// Where the start is one fetch and the hop a redirect of it, or the fetch
// of an address its page names.
std::vector<HopCase> hopCases() {
    return {
        {"public to loopback", kDirect, "http://news.example/", "203.0.113.7",
         "http://127.0.0.1:8080/", "127.0.0.1", false},
        {"public to a name of a private address", kDirect, "http://news.example/", "203.0.113.7",
         "http://intranet.example/", "10.0.0.5", false},
        {"public to link-local", kDirect, "http://news.example/", "203.0.113.7",
         "http://169.254.169.254/latest/", "169.254.169.254", false},
        {"public to IPv6 loopback", kDirect, "http://news.example/", "2001:db8::7", "http://[::1]/",
         "::1", false},
        {"public to mapped loopback", kDirect, "http://news.example/", "203.0.113.7",
         "http://other.example/", "::ffff:127.0.0.1", false},
        {"public to unique local", kDirect, "http://news.example/", "203.0.113.7",
         "http://other.example/", "fd12::1", false},
        {"public to public", kDirect, "http://news.example/", "203.0.113.7",
         "http://other.example/", "198.51.100.1", true},
        {"loopback to loopback", kDirect, "http://127.0.0.1:8000/", "127.0.0.1",
         "http://localhost:9000/", "::1", true},
        {"loopback to private", kDirect, "http://127.0.0.1:8000/", "127.0.0.1",
         "http://192.168.1.1/", "192.168.1.1", false},
        {"loopback to public", kDirect, "http://127.0.0.1:8000/", "127.0.0.1",
         "http://news.example/", "203.0.113.7", true},
        {"private to private", kDirect, "http://nas.lan/", "192.168.1.10", "http://192.168.1.20/",
         "192.168.1.20", true},
        {"private to loopback", kDirect, "http://nas.lan/", "192.168.1.10", "http://127.0.0.1/",
         "127.0.0.1", false},
        {"proxy: public to a loopback literal", kNamedProxy, "http://news.example/", "127.0.0.1",
         "http://127.0.0.1:8080/", "127.0.0.1", false},
        {"proxy: public to a loopback number", kNamedProxy, "http://news.example/", "127.0.0.1",
         "http://0x7f.1/", "127.0.0.1", false},
        {"proxy: public to localhost", kNamedProxy, "http://news.example/", "127.0.0.1",
         "http://localhost:631/", "127.0.0.1", false},
        {"proxy: public to a unique local literal", kNamedProxy, "http://news.example/", "10.0.0.3",
         "http://[fd00::1]/", "10.0.0.3", false},
        {"proxy: public to a name", kNamedProxy, "http://news.example/", "127.0.0.1",
         "http://other.example/", "127.0.0.1", true},
        {"proxy: public to a public literal", kNamedProxy, "http://news.example/", "127.0.0.1",
         "http://203.0.113.9/", "127.0.0.1", true},
        {"proxy: loopback to loopback", kNamedProxy, "http://127.0.0.1:8000/", "127.0.0.1",
         "http://127.0.0.1:9000/", "127.0.0.1", true},
        {"environment proxy: public to a private literal", kEnvironmentProxy,
         "http://news.example/", "127.0.0.1", "http://10.0.0.1/", "127.0.0.1", false},
        {"environment proxy: public to a name", kEnvironmentProxy, "http://news.example/",
         "127.0.0.1", "http://other.example/", "127.0.0.1", true},
    };
}

// A fresh guard is started for each path, so the refusal recorded by one path cannot affect the
// other. refusedUrl must stay empty whenever the hop is allowed.
TEST(RedirectGuard, RedirectLeadsInwardOnlyWithinTheKindTheFetchBeganOn) {
    for (const HopCase& c : hopCases()) {
        const SocketAddress hop = socketAddress(c.hopPeer);
        // A new connection for the redirect is judged before it is made...
        RedirectGuard connecting = started(c);
        EXPECT_EQ(connecting.allowsConnection(hop.get(), hop.length, c.hopUrl), c.allowed)
            << c.what;
        EXPECT_EQ(connecting.refusedUrl(), c.allowed ? "" : c.hopUrl) << c.what;
        // ...and a kept connection when its request is about to go.
        RedirectGuard reusing = started(c);
        EXPECT_EQ(reusing.allowsRequest(c.hopPeer, c.hopUrl), c.allowed) << c.what;
        EXPECT_EQ(reusing.refusedUrl(), c.allowed ? "" : c.hopUrl) << c.what;
    }
}

TEST(RedirectGuard, AddressAPageNamesIsJudgedAsARedirectOfItsFetchWouldBe) {
    for (const HopCase& c : hopCases()) {
        const RedirectGuard page = started(c);
        ASSERT_TRUE(page.origin()) << c.what;
        const SocketAddress hop = socketAddress(c.hopPeer);
        // The fetch of the named address, from its first connection...
        RedirectGuard connecting(c.hopUrl, c.route, page.origin());
        EXPECT_EQ(connecting.allowsConnection(hop.get(), hop.length, c.hopUrl), c.allowed)
            << c.what;
        EXPECT_EQ(connecting.refusedUrl(), c.allowed ? "" : c.hopUrl) << c.what;
        // ...or its first request on a connection kept from another fetch.
        RedirectGuard reusing(c.hopUrl, c.route, page.origin());
        EXPECT_EQ(reusing.allowsRequest(c.hopPeer, c.hopUrl), c.allowed) << c.what;
        EXPECT_EQ(reusing.refusedUrl(), c.allowed ? "" : c.hopUrl) << c.what;
        // What that fetch names in turn is judged from the same start.
        ASSERT_TRUE(reusing.origin()) << c.what;
        // The origin handed in is kept unchanged after the first request, so anything this fetch
        // names is judged from the page's start too.
        EXPECT_EQ(reusing.origin()->peer, page.origin()->peer) << c.what;
        EXPECT_EQ(reusing.origin()->named, page.origin()->named) << c.what;
    }
}

TEST(RedirectGuard, AFetchOfItsOwnHasNoStartBeforeItsFirstRequest) {
    RedirectGuard guard("http://127.0.0.1:8000/", kDirect);
    EXPECT_FALSE(guard.origin());
    EXPECT_TRUE(guard.allowsRequest("192.168.1.10", "http://127.0.0.1:8000/"));
    ASSERT_TRUE(guard.origin());
    EXPECT_EQ(guard.origin()->peer, AddressKind::Private);
    EXPECT_EQ(guard.origin()->named, AddressKind::Loopback);
}

TEST(RedirectGuard, EveryConnectionOfTheFirstRequestIsTheStart) {
    RedirectGuard guard("http://news.example/", kDirect);
    // Both address families of a name are tried before the first request.
    const SocketAddress v6 = socketAddress("::1");
    const SocketAddress v4 = socketAddress("127.0.0.1");
    // Both connections come before the first request, so each one is taken as the start and
    // neither is judged as a hop.
    EXPECT_TRUE(guard.allowsConnection(v6.get(), v6.length, "http://news.example/"));
    EXPECT_TRUE(guard.allowsConnection(v4.get(), v4.length, "http://news.example/"));
    EXPECT_TRUE(guard.allowsRequest("127.0.0.1", "http://news.example/"));
    // A second request of the same fetch on the same loopback peer stays within the start's kind
    // and is allowed.
    EXPECT_TRUE(guard.allowsRequest("127.0.0.1", "http://news.example/next"));
}

}  // namespace
}  // namespace bm::test
