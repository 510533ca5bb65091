/*
 * Tests the link harvest. Each case feeds a page, a mask and a page address to harvestLinks and
 * compares the web addresses it returns, which come in page order with repeats dropped. The helper
 * harvest calls both overloads, one on the raw bytes and one on an HtmlDocument parsed from them,
 * and reports any difference between the two. Every case therefore also checks that the byte
 * reader and the tree reader see the page alike. The cases cover the mask filter, browser-style
 * resolution of relative addresses, which markup counts as an anchor, the first base element,
 * recovery from broken markup, and cleanHref on its own.
 */
#include "harvest/link_harvest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/html_document.h"

namespace bm {
namespace {

using Links = std::vector<std::string>;
using namespace std::string_literals;

constexpr std::string_view kIndex = "http://news.example/d/index.html";

// Harvests both ways, from the page's bytes and from its parsed tree: the
// two must always agree.
Links harvest(std::string_view page, std::string_view mask = "discard",
              std::string_view pageUrl = kIndex) {
    // The byte-level result is what the caller gets back. The tree result is only compared against
    // it, and the "from the tree" note shows which side a mismatch came from.
    Links links = harvestLinks(page, pageUrl, mask);
    EXPECT_EQ(harvestLinks(HtmlDocument(page), pageUrl, mask), links) << "from the tree";
    return links;
}

// The three anchors are of three kinds: root-relative, directory-relative and absolute on another
// host. A single mask can therefore keep exactly one of them.
const std::string kThreeAnchors =
    "<html><body>"
    "<a href=\"/news/a.html\">A</a>\n"
    "<a href=\"b.html\">B</a>\n"
    "<a href=\"http://x.example/c.html\">C</a>"
    "</body></html>";

TEST(HarvestLinks, KeepsOnlyAddressesThatBeginWithTheMask) {
    EXPECT_EQ(harvest(kThreeAnchors, "http://news.example/news/"),
              Links{"http://news.example/news/a.html"});
}

TEST(HarvestLinks, DiscardOrEmptyMaskAcceptsEveryAddressInPageOrder) {
    // The expected list is in document order, with b.html resolved against kIndex's directory.
    const Links all{"http://news.example/news/a.html", "http://news.example/d/b.html",
                    "http://x.example/c.html"};
    EXPECT_EQ(harvest(kThreeAnchors, "discard"), all);
    EXPECT_EQ(harvest(kThreeAnchors, ""), all);
    // Only the exact word switches the filter off; otherwise it is a prefix.
    EXPECT_EQ(harvest(kThreeAnchors, "Discard"), Links{});
}

// An upper-case scheme, host and path in the mask still match the lower-case address, so case is
// ignored across the whole prefix and not only in the host.
TEST(HarvestLinks, MaskIgnoresLetterCase) {
    EXPECT_EQ(harvest(kThreeAnchors, "HTTP://NEWS.example/News/"),
              Links{"http://news.example/news/a.html"});
    // A mask longer than the address never matches, even when the address is a prefix of the mask.
    EXPECT_EQ(harvest(kThreeAnchors, "http://news.example/news/a.html.more"), Links{});
}

// a.html stands three times, once with a fragment, and z.html twice, once relative and once
// absolute. Fragments are stripped and addresses resolved before comparing, so two addresses
// remain, each at its first position.
TEST(HarvestLinks, EachAddressOnceWhereItFirstStands) {
    const std::string page =
        "<a href=\"a.html\">1</a><a href=\"z.html\">2</a><a href=\"a.html\">3</a>"
        "<a href=\"a.html#later\">4</a><a href=\"http://news.example/d/z.html\">5</a>";
    EXPECT_EQ(harvest(page),
              (Links{"http://news.example/d/a.html", "http://news.example/d/z.html"}));
}

// Each case gives a base page address, the href as written, and the single address expected. The
// mask is empty, so nothing is filtered out.
TEST(HarvestLinks, ResolvesAgainstThePageAddressLikeABrowser) {
    struct Case {
        std::string_view base;
        std::string_view href;
        std::string_view expected;
    };
    // Fragments are always dropped. Spaces, quotes, angle brackets and bytes at 0x80 and above are
    // percent-encoded, backslashes act as slashes, and dot segments collapse, with ../../../x
    // stopping at the host root.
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
        {"http://h/d/i.html?old", "#f", "http://h/d/i.html?old"},
        {"http://h/d/i.html", "x.html#part", "http://h/d/x.html"},
        {"http://h/d/i.html", "", "http://h/d/i.html"},
        {"http://h/d/i.html#top", "", "http://h/d/i.html"},
        {"http://h/d/i.html", "https://s/x", "https://s/x"},
        {"http://h/d/i.html", "HTTP://s/x", "http://s/x"},
        {"http://h/d/i.html", "News/Story.html", "http://h/d/News/Story.html"},
        {"http://h/d/i.html", "a b.html?q=x y", "http://h/d/a%20b.html?q=x%20y"},
        {"http://h/d/i.html", "caf\xC3\xA9?q=\xC3\xA9", "http://h/d/caf%C3%A9?q=%C3%A9"},
        {"http://h/d/i.html", "\\news\\a.html", "http://h/news/a.html"},
        {"http://h/d/i.html", "a&quot;b&lt;c&gt;.html?t='x'",
         "http://h/d/a%22b%3Cc%3E.html?t=%27x%27"},
        {"http://h/d/i.html", "x?", "http://h/d/x?"},
        {"http://h/d/i.html", "?#f", "http://h/d/i.html?"},
        {"http://h/d/i.html", "x/./y/../z", "http://h/d/x/z"},
        {"http://h/d/i.html", "../../../x", "http://h/x"},
        {"http://h/d/i.html", "HTTP://Other.Example:8080/X", "http://Other.Example:8080/X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + std::string(c.href));
        // Only an opening tag is given, never closed, and the harvest must still read it.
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
        "<a href=\"data:text/html,x\">"
        "<a href=\"ok.html\">";
    // Only ok.html survives. Anchors with the javascript, mailto, ftp, file and data schemes are
    // each dropped rather than resolved.
    EXPECT_EQ(harvest(page), Links{"http://news.example/d/ok.html"});
}

// Every way of writing an anchor a browser accepts, and the places where
// what looks like one is none.
TEST(HarvestLinks, ReadsAnchorsAsABrowserDoes) {
    struct Case {
        std::string_view page;
        Links expected;
    };
    // Character references are decoded before resolving, so &#x2F;root&#47;x becomes /root/x at
    // the host root. Of two href attributes the first counts. Tabs and line breaks inside a value
    // are removed, and leading and trailing blanks are trimmed.
    const Case cases[] = {
        {"<A HREF=\"up.html\">", {"http://news.example/d/up.html"}},
        {"<a HrEf='single.html'>", {"http://news.example/d/single.html"}},
        {"<a href=bare.html>x</a>", {"http://news.example/d/bare.html"}},
        {"<a class=\"x\" id=y href=\"after.html\">", {"http://news.example/d/after.html"}},
        {"<a\nhref = \"blanks.html\"\n>", {"http://news.example/d/blanks.html"}},
        {"<a title=\"a > b\" href=\"gt.html\">", {"http://news.example/d/gt.html"}},
        {"<a href=\"  spaced.html \t\">", {"http://news.example/d/spaced.html"}},
        {"<a href=\"line\nbreak\t.html\">", {"http://news.example/d/linebreak.html"}},
        {"<a href=\"it's.html\">", {"http://news.example/d/it's.html"}},
        {"<a href=\"q.php?x=1&amp;y=2\">", {"http://news.example/d/q.php?x=1&y=2"}},
        {"<a href=\"&#x2F;root&#47;x\">", {"http://news.example/root/x"}},
        {"<a href=\"ok.html\" href=\"second.html\">", {"http://news.example/d/ok.html"}},
        {"<p>text <b><a href=\"nested.html\">n</a></b></p>", {"http://news.example/d/nested.html"}},
        // Anchors a browser does not see.
        {"<a>no address</a><a name=\"top\">", {}},
        {"<area href=\"map.html\">", {}},
        {"<a0:a href=\"prefixed.html\">x</a0:a>", {}},
        {"<!-- <a href=\"comment.html\"> -->", {}},
        {"<script>document.write('<a href=\"s.html\">')</script>", {}},
        {"<script>var s = \"</div><a href='s2.html'>\";</script>", {}},
        {"<style>a[href=\"css.html\"] {}</style>", {}},
        {"<template><a href=\"inert.html\">t</a></template>", {}},
        {"<textarea><a href=\"typed.html\"></textarea>", {}},
        {"<title>Title <a href=\"title.html\"></title>", {}},
        {"<p>a href=\"prose.html\" is how a link is written</p>", {}},
        // A page without scripts shows what <noscript> holds.
        {"<noscript><a href=\"noscript.html\">n</a></noscript>",
         {"http://news.example/d/noscript.html"}},
        {"<svg><a href=\"svg.html\"><text>s</text></a></svg>", {"http://news.example/d/svg.html"}},
        {"<p>no anchors here</p>", {}},
        {"", {}},
    };
    // An empty expected list asserts that the page yields no address at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page));
        EXPECT_EQ(harvest(c.page), c.expected);
    }
}

TEST(HarvestLinks, TheFirstBaseHrefCountsForEveryAnchor) {
    struct Case {
        std::string_view page;
        Links expected;
    };
    // Only the first base carrying an href is used. It is itself resolved against the page
    // address, and it applies also to anchors placed before it; a base with only a target is
    // passed over.
    const Case cases[] = {
        {"<head><base href=\"http://cdn.example/s/\"></head><a href=\"x.html\">",
         {"http://cdn.example/s/x.html"}},
        // Relative to the page; and it counts for anchors before it.
        {"<a href=\"x.html\"><base href=\"/other/\">", {"http://news.example/other/x.html"}},
        {"<base href=\"../up/\"><base href=\"http://second.example/\"><a href=\"x\">",
         {"http://news.example/up/x"}},
        {"<base target=\"_top\"><base href=\"sub/\"><a href=\"x\">",
         {"http://news.example/d/sub/x"}},
        {"<base href=\" sub/ \"><a href=\"x\">", {"http://news.example/d/sub/x"}},
        // A base that is no web address leaves the page's own in charge.
        {"<base href=\"javascript:void(0)\"><a href=\"x\">", {"http://news.example/d/x"}},
        {"<base href=\"http://cdn.example/\"><a href=\"https://abs.example/y\">",
         {"https://abs.example/y"}},
        // Page order decides, also in a <head> after the body that holds text.
        {"<a href=\"x\"></body><head><base href=\"first/\">t<base href=\"second/\">",
         {"http://news.example/d/first/x"}},
        {"<a href></body><head><base href><<base href=h", {std::string(kIndex)}},
    };
    // The last case expects kIndex: an anchor and a base whose href has no value leave the page's
    // own address as the result.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page));
        EXPECT_EQ(harvest(c.page), c.expected);
    }
}

// The first check pins only front(), since what the unclosed quote does to the following anchors
// is not asserted.
TEST(HarvestLinks, BrokenMarkupIsRecoveredAsABrowserWould) {
    // An unclosed quote swallows the rest of the tag, not the page.
    EXPECT_EQ(
        harvest("<a href=\"a.html\">A</a><a href=\"b.html>B</a><a href=\"c.html\">C</a>").front(),
        "http://news.example/d/a.html");
    // An unquoted value cut off by the end of the page still counts as an address.
    EXPECT_EQ(harvest("<a href=atend.html"), Links{"http://news.example/d/atend.html"});
    // An anchor misplaced directly in a table row, outside any cell, is still harvested.
    EXPECT_EQ(harvest("<table><tr><a href=\"t.html\">x</a><td></table>"),
              Links{"http://news.example/d/t.html"});
    // A <head> after the body is ignored: what follows stays in page order.
    EXPECT_EQ(harvest("<a href=a></body><head><e><a href=b>"),
              (Links{"http://news.example/d/a", "http://news.example/d/b"}));
    // A second body element before the late head must not change the order a, b.
    EXPECT_EQ(harvest("x</body><body><a href=a></body><head><e><a href=b>"),
              (Links{"http://news.example/d/a", "http://news.example/d/b"}));
    // An anchor between the body's end tag and the late head also keeps the order a, b.
    EXPECT_EQ(harvest("x</body><a href=a></a><head><e><a href=b>"),
              (Links{"http://news.example/d/a", "http://news.example/d/b"}));
}

// libxml2 starts a second <html> after "</html>"; a browser reads what
// follows into the body, links included.
TEST(HarvestLinks, AnchorsAfterTheEndOfTheHtmlElementCount) {
    struct Case {
        std::string_view page;
        Links expected;
    };
    // In "<!DOCTYPE>></html><a href" the trailing anchor has an href without a value, so it
    // resolves to the page's own address.
    const Case cases[] = {
        {"<html><body><p>x</p></body></html><a href=\"after.html\">a</a>",
         {"http://news.example/d/after.html"}},
        {"<p>x</p></html><p>y</p><body><a href=\"in-body.html\"></body></html>"
         "<!-- c --><a href=\"last.html\">",
         {"http://news.example/d/in-body.html", "http://news.example/d/last.html"}},
        {"<!DOCTYPE>></html><a href", {std::string(kIndex)}},
        // In page order, though libxml2 made two bodies before the end.
        {"<!DOCTYPE html><body><a href=\"a\">1</a></body><body><a href=\"b\">2</a></body></html>"
         "<a href=\"c\">3</a>",
         {"http://news.example/d/a", "http://news.example/d/b", "http://news.example/d/c"}},
        {"<p>x</p></html><template><a href=\"inert.html\"></template>", {}},
        // The body that starts in the head comes before what follows "</html>",
        // though only the later part has a <body> element of its own.
        {"<!DOCTYPE><head><e><body><a href=a></html><a href=c></a><body>",
         {"http://news.example/d/a", "http://news.example/d/c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page));
        EXPECT_EQ(harvest(c.page), c.expected);
    }
}

// No browser takes a DEL in a host name; libcurl would, decoding "%7F".
TEST(HarvestLinks, AHostWithAControlCharacterLeadsNowhere) {
    // Both the %7F-encoded and the raw DEL in a host drop their anchors. A DEL in the path is kept
    // and percent-encoded as %7F.
    EXPECT_EQ(harvest("<a href=\"http://ne%7Fws.example/a\"><a href=\"http://ne\x7Fws.example/b\">"
                      "<a href=\"c\x7F.html\">"),
              Links{"http://news.example/d/c%7F.html"});
    // A base whose host holds DEL is ignored, so x resolves against kIndex instead.
    EXPECT_EQ(harvest("<base href=\"http://b\x7F.example/\"><a href=\"x\">"),
              Links{"http://news.example/d/x"});
}

TEST(HarvestLinks, InvalidPageAddressStillKeepsAbsoluteLinks) {
    const std::string page = "<a href=\"rel.html\"><a href=\"http://s/abs.html\">";
    // With an empty or unparsable page address, relative links cannot resolve and are dropped,
    // while absolute ones pass through.
    EXPECT_EQ(harvest(page, "discard", ""), Links{"http://s/abs.html"});
    EXPECT_EQ(harvest(page, "discard", "not a url"), Links{"http://s/abs.html"});
}

TEST(HarvestLinks, NulBytesNeitherCutNorCorruptTheHarvest) {
    // The s suffix makes a std::string that keeps the embedded NUL bytes; a plain string literal
    // converted from const char* would end at the first NUL.
    const std::string page = "<b>\0</b><a href=\"c.html\">\0x</a><a href=\"d.html\">"s;
    EXPECT_EQ(harvest(page),
              (Links{"http://news.example/d/c.html", "http://news.example/d/d.html"}));
}

TEST(HarvestLinks, LongPagesHaveNoPositionLimit) {
    std::string page;
    for (int i = 0; i < 5000; ++i)
        page += "<p>filler text</p><a href=\"n" + std::to_string(i) + "\">";
    // The page holds well over 100000 bytes, so a position limit of that size would cut anchors
    // off.
    ASSERT_GT(page.size(), 100000u);
    const Links links = harvest(page, "http://news.example/d/n4");
    // The mask acts as a prefix, so it keeps n4 and every longer number starting with 4: 1 + 10 +
    // 100 + 1000 = 1111.
    ASSERT_EQ(links.size(), 1111u);  // n4, n40..n49, n400..n499, n4000..n4999
    // n4999 is the last anchor on the page, so the list ends with it only if nothing near the end
    // was lost.
    EXPECT_EQ(links.back(), "http://news.example/d/n4999");
}

TEST(CleanHref, TrimsControlsAndSpacesAndDropsTabsAndLineBreaks) {
    // Leading and trailing spaces and control bytes are trimmed, tab, CR and LF inside are
    // removed, and inner spaces stay, so " \t\x01 a b\r\n/c\t \f" becomes "a b/c".
    EXPECT_EQ(cleanHref(" \t\x01 a b\r\n/c\t \f"), "a b/c");
    // DEL is not trimmed as a control byte and survives on its own.
    EXPECT_EQ(cleanHref("\x7F"), "\x7F");
    EXPECT_EQ(cleanHref(""), "");
}

}  // namespace
}  // namespace bm
