/*
 * Checks harvestLinks. It reads the value that directly follows an href opener, resolves it
 * against the page address and drops anything that is not http or https. It then keeps only the
 * addresses that begin with the mask, ignoring case, and returns them in page order with
 * duplicates. The local harvest helper supplies the common page address and the mask "discard", so
 * most cases pass only the page text. Table-driven cases cover resolution and attribute reading,
 * and single cases cover unterminated quotes, invalid page addresses, NUL bytes and a long page.
 */
#include "text/link_harvest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bm {
namespace {

using Links = std::vector<std::string>;
using namespace std::string_literals;

// Relative hrefs resolve against this address, so a bare name such as b.html lands in the /d/
// directory.
constexpr std::string_view kIndex = "http://news.example/d/index.html";

// The default mask "discard" turns filtering off, so only tests about the mask need to pass their
// own.
Links harvest(std::string_view page, std::string_view mask = "discard",
              std::string_view pageUrl = kIndex) {
    return harvestLinks(page, pageUrl, mask);
}

// Three kinds of anchor: root-relative, directory-relative, and absolute on another host. Against
// kIndex they resolve to news/a.html, d/b.html and a page on x.example.
const std::string kThreeAnchors =
    "<html><body>"
    "<a href=\"/news/a.html\">A</a>\n"
    "<a href=\"b.html\">B</a>\n"
    "<a href=\"http://x.example/c.html\">C</a>"
    "</body></html>";

// Only the root-relative anchor lands under /news/. The second lands in /d/, and the third is on
// another host.
TEST(HarvestLinks, KeepsOnlyAddressesThatBeginWithTheMask) {
    EXPECT_EQ(harvest(kThreeAnchors, "http://news.example/news/"),
              Links{"http://news.example/news/a.html"});
}

TEST(HarvestLinks, DiscardOrEmptyMaskAcceptsEveryAddressInPageOrder) {
    const Links all{"http://news.example/news/a.html", "http://news.example/d/b.html",
                    "http://x.example/c.html"};
    EXPECT_EQ(harvest(kThreeAnchors, "discard"), all);
    EXPECT_EQ(harvest(kThreeAnchors, ""), all);
    // Only the exact word switches the filter off; otherwise it is a prefix.
    EXPECT_EQ(harvest(kThreeAnchors, "Discard"), Links{});
}

TEST(HarvestLinks, MaskIgnoresLetterCase) {
    EXPECT_EQ(harvest(kThreeAnchors, "HTTP://NEWS.example/News/"),
              Links{"http://news.example/news/a.html"});
    // The mask is a prefix of the address, so a mask longer than every address matches none of
    // them.
    EXPECT_EQ(harvest(kThreeAnchors, "http://news.example/news/a.html.more"), Links{});
}

// Harvesting never removes repeats: a.html appears twice because it is linked twice.
TEST(HarvestLinks, KeepsDuplicatesInPageOrder) {
    const std::string page =
        "<a href=\"a.html\">1</a><a href=\"z.html\">2</a><a href=\"a.html\">3</a>";
    EXPECT_EQ(harvest(page), (Links{"http://news.example/d/a.html", "http://news.example/d/z.html",
                                    "http://news.example/d/a.html"}));
}

// Each row puts a single href in a bare opener with the empty mask, so the one result is the
// resolved address. The rows cover directory and dot paths, ports, scheme-relative hosts,
// query-only and fragment-only references, scheme case, and a space that must be percent-encoded.
TEST(HarvestLinks, ResolvesAgainstThePageAddressLikeABrowser) {
    struct Case {
        std::string_view base;
        std::string_view href;
        std::string_view expected;
    };
    const Case cases[] = {
        {"http://h/d/i.html", "b.html", "http://h/d/b.html"},
        {"http://h/d/i.html", "./b.html", "http://h/d/b.html"},
        {"http://h/d/i.html", "/x", "http://h/x"},
        {"http://h:8080/d/i.html", "/x", "http://h:8080/x"},
        {"https://h/d/i.html", "/x", "https://h/x"},
        {"http://h/d/e/i.html", "../x", "http://h/d/x"},
        {"http://h/d/i.html", "//host/x", "http://host/x"},
        {"https://h/d/i.html", "//host/x", "https://host/x"},
        {"http://h/d/i.html", "?q", "http://h/d/i.html?q"},
        {"http://h/d/i.html?old", "#f", "http://h/d/i.html?old#f"},
        {"http://h/d/i.html", "", "http://h/d/i.html"},
        {"http://h/d/i.html#top", "", "http://h/d/i.html"},
        {"http://h/d/i.html", "https://s/x", "https://s/x"},
        {"http://h/d/i.html", "HTTP://s/x", "http://s/x"},
        {"http://h/d/i.html", "News/Story.html", "http://h/d/News/Story.html"},
        {"http://h/d/i.html", "a b.html", "http://h/d/a%20b.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + std::string(c.href));
        // The opener is never closed with ">", yet the value is still read, because it ends at its
        // closing quote.
        EXPECT_EQ(harvest("<a href=\"" + std::string(c.href) + "\">", "", c.base),
                  Links{std::string(c.expected)});
    }
}

TEST(HarvestLinks, DropsAddressesThatAreNotHttpOrHttps) {
    const std::string page =
        "<a href=\"javascript:void(0)\">"
        "<a href=\"mailto:desk@news.example\">"
        "<a href=\"ftp://files.example/x\">"
        "<a href=\"file:///etc/passwd\">"
        "<a href=\"ok.html\">";
    // The relative ok.html comes last and is still kept, which shows the scan goes on after each
    // dropped scheme.
    EXPECT_EQ(harvest(page), Links{"http://news.example/d/ok.html"});
}

// Each row is a whole page. The opener matches in any case, and values may be double-quoted,
// single-quoted or bare. Surrounding blanks are trimmed and a line break is removed. The other
// quote kind is kept inside a value, and &amp; decodes to &.
TEST(HarvestLinks, ReadsTheValueRightAfterTheOpener) {
    struct Case {
        std::string_view page;
        Links expected;
    };
    const Case cases[] = {
        {"<A HREF=\"up.html\">", {"http://news.example/d/up.html"}},
        {"<a HrEf='single.html'>", {"http://news.example/d/single.html"}},
        {"<a href=bare.html>x</a>", {"http://news.example/d/bare.html"}},
        {"<a href=bare.html title=\"k\">", {"http://news.example/d/bare.html"}},
        {"<a href=atend.html", {"http://news.example/d/atend.html"}},
        {"<a href=\"  spaced.html \t\">", {"http://news.example/d/spaced.html"}},
        {"<a href= \"after-blank.html\">", {"http://news.example/d/after-blank.html"}},
        {"<a href=\"it's.html\">", {"http://news.example/d/it's.html"}},
        {"<a href='say\"hi\".html'>", {"http://news.example/d/say\"hi\".html"}},
        {"<a href=\"q.php?x=1&amp;y=2\">", {"http://news.example/d/q.php?x=1&y=2"}},
        {"<a href=\"line\nbreak.html\">", {"http://news.example/d/linebreak.html"}},
        // An image-map area ends in the opener too and counts like an anchor.
        {"<area href=\"map.html\">", {"http://news.example/d/map.html"}},
        // The opener must stand as written: another attribute first hides it.
        {"<a class=\"x\" href=\"hidden.html\">", {}},
        {"<p>no anchors here</p>", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page));
        EXPECT_EQ(harvest(c.page), c.expected);
    }
}

// An unterminated quote stops the scan, yet earlier links survive. The second page shows that a
// single quote does not close a value opened with a double quote.
TEST(HarvestLinks, OpenerWithoutClosingQuoteEndsTheHarvestKeepingWhatItHas) {
    EXPECT_EQ(harvest("<a href=\"a.html\">A</a><a href=\"b.html>B</a>"),
              Links{"http://news.example/d/a.html"});
    EXPECT_EQ(harvest("<a href='a.html'>A</a><a href=\"b.html'>B</a>"),
              Links{"http://news.example/d/a.html"});
}

TEST(HarvestLinks, InvalidPageAddressStillKeepsAbsoluteLinks) {
    const std::string page = "<a href=\"rel.html\"><a href=\"http://s/abs.html\">";
    // With an empty or unparsable page address, relative hrefs cannot resolve and are dropped,
    // while absolute ones are still kept.
    EXPECT_EQ(harvest(page, "discard", ""), Links{"http://s/abs.html"});
    EXPECT_EQ(harvest(page, "discard", "not a url"), Links{"http://s/abs.html"});
}

TEST(HarvestLinks, NulBytesNeitherCutNorCorruptAddresses) {
    const std::string page = "<a href=\"a\0b.html\"><b>\0</b><a href=\"c.html\">"s;
    // The NUL inside the first href drops that address rather than cutting it short at a. The NUL
    // in the text between the anchors does not end the scan.
    EXPECT_EQ(harvest(page), Links{"http://news.example/d/c.html"});
}

TEST(HarvestLinks, EmptyOpenerFindsNothing) {
    EXPECT_EQ(harvestLinks(kThreeAnchors, kIndex, ""), Links{});
}

TEST(HarvestLinks, LongPagesHaveNoPositionLimit) {
    std::string page;
    for (int i = 0; i < 5000; ++i)
        page += "<p>filler text</p><a href=\"n" + std::to_string(i) + "\">";
    ASSERT_GT(page.size(), 100000u);
    // This mask keeps every anchor whose number begins with 4. The last of them lies past 100000
    // bytes, so reading it shows the scan has no position limit.
    const Links links = harvest(page, "http://news.example/d/n4");
    ASSERT_EQ(links.size(), 1111u);  // n4, n40..n49, n400..n499, n4000..n4999
    EXPECT_EQ(links.back(), "http://news.example/d/n4999");
}

}  // namespace
}  // namespace bm
