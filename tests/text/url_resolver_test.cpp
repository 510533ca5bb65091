/*
 * Tests UrlResolver, which is built once from a base address and then resolves references against
 * it, returning an http or https address or nothing. expectResolved builds one resolver per base
 * and checks each reference, with nullopt meaning the reference is refused. The cases follow the
 * RFC 3986 examples, then browser readings of references and of host and port, and last a base
 * that is invalid or must be normalized.
 */
#include "text/url_resolver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bm {
namespace {

struct Case {
    std::string_view reference;
    std::optional<std::string_view> expected;
};

void expectResolved(std::string_view base, const std::vector<Case>& cases) {
    // One resolver serves every case in the list, so resolving must leave it as it was.
    const UrlResolver resolver(base);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(base) + " + " + std::string(c.reference));
        const std::optional<std::string> got = resolver.resolveHttp(c.reference);
        // A nullopt expectation must give no result; any other expectation is compared as a
        // string.
        EXPECT_EQ(got, c.expected ? std::optional<std::string>(*c.expected) : std::nullopt);
    }
}

constexpr std::string_view kRfcBase = "http://a/b/c/d;p?q";

// RFC 3986 5.4.1. "//g" is written with its empty path as "/", as browsers
// write it; "g:h" is no http address.
TEST(UrlResolver, ResolvesTheNormalExamplesOfRfc3986) {
    expectResolved(kRfcBase, {
                                 {"g:h", std::nullopt},
                                 {"g", "http://a/b/c/g"},
                                 {"./g", "http://a/b/c/g"},
                                 {"g/", "http://a/b/c/g/"},
                                 {"/g", "http://a/g"},
                                 {"//g", "http://g/"},
                                 {"?y", "http://a/b/c/d;p?y"},
                                 {"g?y", "http://a/b/c/g?y"},
                                 {"#s", "http://a/b/c/d;p?q#s"},
                                 {"g#s", "http://a/b/c/g#s"},
                                 {"g?y#s", "http://a/b/c/g?y#s"},
                                 {";x", "http://a/b/c/;x"},
                                 {"g;x", "http://a/b/c/g;x"},
                                 {"g;x?y#s", "http://a/b/c/g;x?y#s"},
                                 {"", "http://a/b/c/d;p?q"},
                                 {".", "http://a/b/c/"},
                                 {"./", "http://a/b/c/"},
                                 {"..", "http://a/b/"},
                                 {"../", "http://a/b/"},
                                 {"../g", "http://a/b/g"},
                                 {"../..", "http://a/"},
                                 {"../../", "http://a/"},
                                 {"../../g", "http://a/g"},
                             });
}

// RFC 3986 5.4.2; "http:g" takes the loose reading the RFC allows for
// backward compatibility, which is the browsers'.
TEST(UrlResolver, ResolvesTheAbnormalExamplesOfRfc3986) {
    expectResolved(kRfcBase, {
                                 {"../../../g", "http://a/g"},
                                 {"../../../../g", "http://a/g"},
                                 {"/./g", "http://a/g"},
                                 {"/../g", "http://a/g"},
                                 {"g.", "http://a/b/c/g."},
                                 {".g", "http://a/b/c/.g"},
                                 {"g..", "http://a/b/c/g.."},
                                 {"..g", "http://a/b/c/..g"},
                                 {"./../g", "http://a/b/g"},
                                 {"./g/.", "http://a/b/c/g/"},
                                 {"g/./h", "http://a/b/c/g/h"},
                                 {"g/../h", "http://a/b/c/h"},
                                 {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
                                 {"g;x=1/../y", "http://a/b/c/y"},
                                 {"g?y/./x", "http://a/b/c/g?y/./x"},
                                 {"g?y/../x", "http://a/b/c/g?y/../x"},
                                 {"g#s/./x", "http://a/b/c/g#s/./x"},
                                 {"g#s/../x", "http://a/b/c/g#s/../x"},
                                 {"http:g", "http://a/b/c/g"},
                             });
}

// What a browser does beyond RFC 3986: backslashes, slashes after the
// scheme, the characters it percent-encodes in each part, and what it keeps.
TEST(UrlResolver, ReadsReferencesAsABrowserDoes) {
    // Backslashes act as slashes in the path but are kept in the query and fragment. "http:/g" is
    // relative to the same-scheme base, while "https:/g" takes g as host and "https:g" has no
    // host. "1a:b" is a path, because a scheme must begin with a letter. An empty query is kept
    // and an empty fragment is dropped. Existing percent escapes stay as written, so %2e%2E is not
    // read as a dot segment.
    expectResolved("http://h/d/i.html",
                   {
                       {"\\x\\y?a\\b#c\\d", "http://h/x/y?a\\b#c\\d"},
                       {"http:\\\\s\\x", "http://s/x"},
                       {"http:/g", "http://h/g"},
                       {"https:/g", "https://g/"},
                       {"https:g", std::nullopt},
                       {"http:///g", "http://g/"},
                       {"///g", "http://g/"},
                       {"//", std::nullopt},
                       {"1a:b", "http://h/d/1a:b"},
                       {"HtTpS://S/X", "https://S/X"},
                       {"a b\t\x01\x7F\xC3\xA9", "http://h/d/a%20b%09%01%7F%C3%A9"},
                       {"p\"<>`{}|^[]/?q\"<>`{}|'#f\"<>`{}|'",
                        "http://h/d/p%22%3C%3E%60%7B%7D|^[]/?q%22%3C%3E`{}|%27#f%22%3C%3E%60{}|'"},
                       {"%zz/%7e/%2e%2E/x%", "http://h/d/%zz/%7e/%2e%2E/x%"},
                       {"x?", "http://h/d/x?"},
                       {"?#f", "http://h/d/i.html?#f"},
                       {"x#", "http://h/d/x"},
                       {"mailto:a@h", std::nullopt},
                       {"javascript:void(0)", std::nullopt},
                       {"ftp://h/x", std::nullopt},
                   });
    // resolvePage drops the fragment that resolveHttp keeps.
    EXPECT_EQ(UrlResolver("http://h/d/i.html").resolvePage("x?y#z"), "http://h/d/x?y");
    // A query-only reference replaces the base query and drops the base fragment.
    EXPECT_EQ(UrlResolver("http://h/d/i.html#top").resolveHttp("?z"), "http://h/d/i.html?z");
}

// The host and port are kept as written but for what a browser reads in
// them; a host neither a browser nor libcurl would reach is refused.
TEST(UrlResolver, ReadsTheAuthorityAsABrowserDoes) {
    // Ports are kept as written, even the default 80, except that an empty port vanishes and
    // leading zeros go. Ports over 65535 and ports with non-digits fail. Percent escapes in the
    // host are decoded. Control bytes, blanks, malformed escapes and some punctuation in the host
    // are refused. Hosts whose last label is numeric are read as IPv4 in hexadecimal, octal or
    // collapsed forms, where the last part fills the remaining bytes: 65535 gives 255.255. 09 is
    // no valid octal number and h.1 is no address. Bracketed IPv6 must close and be followed only
    // by a port.
    expectResolved("http://h/", {
                                    {"//Other.Example:8080/X", "http://Other.Example:8080/X"},
                                    {"//h:80/x", "http://h:80/x"},
                                    {"//h:/x", "http://h/x"},
                                    {"//h:008080/x", "http://h:8080/x"},
                                    {"//h:65536/x", std::nullopt},
                                    {"//h:8a/x", std::nullopt},
                                    {"//u:p@h/x", "http://u:p@h/x"},
                                    {"//u@v@h/x", std::nullopt},
                                    {"//n\xC3\xA9ws/x", "http://n\xC3\xA9ws/x"},
                                    {"//ne%41ws/x", "http://neAws/x"},
                                    {"//n%C3%A9ws/x", "http://n\xC3\xA9ws/x"},
                                    {"//%BBbbb/x", std::nullopt},
                                    {"//n\xA9ws/x", std::nullopt},
                                    {"//[FE80::1%25e\xBB]/x", std::nullopt},
                                    {"//ne%7Fws/x", std::nullopt},
                                    {"//ne\x7Fws/x", std::nullopt},
                                    {"//ne%20ws/x", std::nullopt},
                                    {"//ne%ws/x", std::nullopt},
                                    {"//h!h/x", std::nullopt},
                                    {"//h|h/x", std::nullopt},
                                    {"//h_h.-~/x", "http://h_h.-~/x"},
                                    {"//0x7f.1/x", "http://127.0.0.1/x"},
                                    {"//2130706433/x", "http://127.0.0.1/x"},
                                    {"//0177.0.0.1./x", "http://127.0.0.1/x"},
                                    {"//1.2.65535/x", "http://1.2.255.255/x"},
                                    {"//1.2.3.256/x", std::nullopt},
                                    {"//1.2.3.4.5/x", std::nullopt},
                                    {"//09.1/x", std::nullopt},
                                    {"//h.1/x", std::nullopt},
                                    {"//1.h/x", "http://1.h/x"},
                                    {"//[::1]:8080/x", "http://[::1]:8080/x"},
                                    {"//[FE80::1%25eth0]/x", "http://[FE80::1%25eth0]/x"},
                                    {"//[::1/x", std::nullopt},
                                    {"//[zz]/x", std::nullopt},
                                    {"//[::1]x/x", std::nullopt},
                                });
}

TEST(UrlResolver, AnInvalidBaseStillLetsAbsoluteReferencesThrough) {
    // With any invalid base, references that need the base fail: a relative path, a
    // scheme-relative host, and "http:g", whose loose reading uses the base. A reference that
    // brings its own host passes, with its scheme lowercased and its empty path written as "/".
    for (const std::string_view base :
         {"", "not a url", "ftp://f/x", "http:h", "http://", "http://h\x7F/"}) {
        SCOPED_TRACE(base);
        const UrlResolver resolver(base);
        EXPECT_EQ(resolver.resolveHttp("x"), std::nullopt);
        EXPECT_EQ(resolver.resolveHttp("//s/x"), std::nullopt);
        EXPECT_EQ(resolver.resolveHttp("http:g"), std::nullopt);
        EXPECT_EQ(resolver.resolveHttp("http:/s/x"), "http://s/x");
        EXPECT_EQ(resolver.resolveHttp("HTTP://s"), "http://s/");
    }
    // A valid base is normalized first: its scheme is lowercased, the host case is kept, dot
    // segments are removed and the fragment is dropped.
    EXPECT_EQ(UrlResolver("HTTP://H:8080/a/../b?q#f").resolveHttp(""), "http://H:8080/b?q");
    // A NUL byte in the base makes it invalid, so the relative y cannot resolve, and a NUL inside
    // a reference is refused as well.
    EXPECT_EQ(UrlResolver(std::string("http://h/\0x", 11)).resolveHttp("y"), std::nullopt);
    EXPECT_EQ(UrlResolver("http://h/").resolveHttp(std::string("y\0z", 3)), std::nullopt);
}

}  // namespace
}  // namespace bm
