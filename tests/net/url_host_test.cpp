#include "net/url_host.h"

#include <gtest/gtest.h>

#include <string>

namespace bm {
namespace {

// The host a fetch is counted under, and the one the redirect guard judges:
// an IPv4 address written in any form a browser takes is judged as itself.
TEST(UrlHost, ReadsTheHostAsABrowserDoes) {
    struct Case {
        std::string url;
        std::string host;
        std::string hostName;
    };
    const Case cases[] = {
        {"http://news.example/a", "news.example", "news.example"},
        {"https://News.Example:8443/a?q#f", "News.Example:8443", "News.Example"},
        {"http://u:p@h:80/", "h:80", "h"},
        {"http://[::1]:8080/", "[::1]:8080", "[::1]"},
        {"http://[fe80::1%25eth0]/", "[fe80::1]", "[fe80::1]"},
        {"http://0x7f.1/", "127.0.0.1", "127.0.0.1"},
        {"http://2130706433:81/", "127.0.0.1:81", "127.0.0.1"},
        {"http://%31%32%37.0.0.1./", "127.0.0.1", "127.0.0.1"},
        {"http://h|h/", "", ""},
        {"http://h:99999/", "", ""},
        {"not an address", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(hostOf(c.url), c.host);
        EXPECT_EQ(hostNameOf(c.url), c.hostName);
    }
}

}  // namespace
}  // namespace bm
