// Every text procedure must give an answer or the program's failure for any
// bytes: random pages built from the pieces that steer the parsers, every
// truncation of a real page, and very large inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <libxml/tree.h>

#include "harvest/feed_links.h"
#include "harvest/link_harvest.h"
#include "harvest/page_text.h"
#include "html/html_document.h"
#include "text/ascii.h"
#include "text/charset.h"
#include "text/date_tokens.h"
#include "text/failure.h"
#include "text/strip_tags.h"

namespace bm {
namespace {

using namespace std::string_literals;

// Page address for every procedure here. Relative links resolve under /d/.
constexpr std::string_view kHostileIndex = "http://news.example/d/index.html";

// Compares ASCII letters without regard to case, passing each byte through unsigned char so
// std::tolower never gets a negative value. A text shorter than the prefix never matches.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

bool isWellFormedUtf8(std::string_view text) {
    // The sequences Unicode allows (no overlongs, surrogates or values past
    // U+10FFFF), spelled out independently of the code under test.
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte fixes the length. Below 0x80 it is one byte, 0x80 to 0xC1 is invalid
        // (continuation bytes and overlong two-byte leads), then up to 0xDF two bytes, up to 0xEF
        // three, up to 0xF4 four, and anything higher is invalid.
        const std::size_t length = c < 0x80   ? 1
                                   : c < 0xC2 ? 0
                                   : c < 0xE0 ? 2
                                   : c < 0xF0 ? 3
                                   : c < 0xF5 ? 4
                                              : 0;
        if (length == 0 || i + length > text.size()) return false;
        // A lead byte keeps only its payload bits. For a three-byte lead, 0x7F >> 3 = 0x0F keeps
        // four bits.
        unsigned long value = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            value = value << 6 | (next & 0x3F);
        }
        // The smallest value each length may encode. For example, E0 80 80 decodes to 0, which is
        // below 0x800, so it is rejected as overlong.
        const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// A list of web addresses as the harvest promises them.
void checkLinks(const std::vector<std::string>& links, std::string_view mask) {
    // Each link must use http or https, carry no fragment, and appear only once.
    std::set<std::string> seen;
    for (const auto& link : links) {
        EXPECT_TRUE(link.starts_with("http://") || link.starts_with("https://")) << link;
        EXPECT_EQ(link.find('#'), std::string::npos) << link;
        EXPECT_TRUE(seen.insert(link).second) << "twice: " << link;
        // An empty mask and "discard" turn the filter off, so only other masks are checked as
        // case-insensitive prefixes.
        if (!mask.empty() && mask != "discard") {
            EXPECT_TRUE(startsWithNoCase(link, mask)) << link;
        }
    }
}

// A title as a browser shows it: no blanks at either end, none doubled.
void checkTitle(const std::optional<std::string>& title) {
    if (!title) return;
    EXPECT_TRUE(isWellFormedUtf8(*title));
    EXPECT_FALSE(title->starts_with(' ') || title->ends_with(' ')) << *title;
    EXPECT_EQ(title->find("  "), std::string::npos) << *title;
    EXPECT_EQ(title->find_first_of("\t\r\n\f"), std::string::npos) << *title;
}

// Calls every procedure on page and checks each answer for what it promises.
void checkAllProcedures(const std::string& page, std::string_view mask) {
    const auto links = harvestLinks(page, kHostileIndex, mask);
    checkLinks(links, mask);
    EXPECT_EQ(harvestLinks(HtmlDocument(page), kHostileIndex, mask), links);
    // feedLinks returns nothing for a page it does not read as a feed, and only a returned list is
    // checked.
    if (const auto feed = feedLinks(page, kHostileIndex, mask, {2004, 3, 5}))
        checkLinks(*feed, mask);
    // Both decoding paths, from the page's own declarations and from a shift_jis content type,
    // must yield well-formed UTF-8.
    const std::string decoded = decodeToUtf8(page, "");
    EXPECT_TRUE(isWellFormedUtf8(decoded));
    EXPECT_TRUE(isWellFormedUtf8(decodeToUtf8(page, "text/html; charset=shift_jis")));
    checkTitle(pageTitle(page));  // the parser reads any bytes as UTF-8
    {
        // The document is built from the decoded bytes and exists only inside this block.
        const HtmlDocument document(decoded);
        checkTitle(pageTitle(document));
        const std::string language = pageLanguage(document);
        EXPECT_EQ(language.find_first_of(" \t\r\n"), std::string::npos) << language;
    }
    // pageBody may fail only with an invalid-argument Failure. When it succeeds, its result must
    // be no longer than the page.
    try {
        EXPECT_LE(pageBody(page).size(), page.size());
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), failure::kInvalidArgument);
    }
    EXPECT_LE(stripTags(page).size(), page.size());
    EXPECT_EQ(ascii::toLower(page).size(), page.size());
    // fillDate's output may be at most two bytes shorter than the page, however many date tokens
    // it holds.
    EXPECT_GE(fillDate(page, {2004, 3, 5}).size() + 2, page.size());
}

// The pieces steer the parsers: tag, quote and entity syntax, anchors in each quoting, title and
// marker comments, script and style, date tokens, lone high bytes, charset declarations, RSS and
// Atom elements, a self-referring entity, and CDATA.
const std::vector<std::string> kPieces = {
    "<",
    ">",
    "&",
    ";",
    "\"",
    "'",
    "=",
    "/",
    "!",
    "?",
    "-",
    "#",
    " ",
    "\r\n",
    "\0"s,
    "a href=",
    "A HREF=",
    "a href=\"",
    "a href='",
    "<a href=\"x.html\">",
    "http://",
    "https:",
    "javascript:",
    "//",
    "../",
    "<title>",
    "</TITLE>",
    "<!-- TextStart -->",
    "<!-- TextEnd -->",
    "<!--",
    "-->",
    "<p>",
    "<P class=x>",
    "<br/>",
    "<script>",
    "</script>",
    "<style",
    "&amp;",
    "&#",
    "&#x",
    "&#1234567;",
    "&nbsp",
    "x",
    "news",
    "YYYY",
    "MM",
    "DD",
    "YY",
    "\xC3",
    "\xFF",
    "\xEF\xBB\xBF",
    "\xFE\xFF",
    "<base href=\"",
    "<template>",
    "<svg>",
    "<noscript>",
    "<html lang=\"en\">",
    "<meta charset=\"shift_jis\">",
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=",
    "<?xml version=\"1.0\" encoding=\"",
    "<rss>",
    "<channel>",
    "<item>",
    "<link>",
    "</link>",
    "<guid isPermaLink=\"true\">",
    "<pubDate>",
    "Fri, 05 Mar 2004 23:00 EST",
    "<feed xmlns=\"http://www.w3.org/2005/Atom\">",
    "<entry>",
    "<link href=\"",
    "xml:base=\"",
    "<updated>2004-03-05T",
    "<!DOCTYPE rss [<!ENTITY e \"&e;&e;\">]>",
    "&e;",
    "<![CDATA[",
    "]]>",
};

std::string randomPage(std::mt19937& rng) {
    std::string page;
    // A page has between 0 and 199 pieces.
    const unsigned pieces = rng() % 200;
    for (unsigned i = 0; i < pieces; ++i) {
        // One piece in eight is a single random byte, and the rest are drawn from kPieces.
        if (rng() % 8 == 0) {
            page += static_cast<char>(rng() % 256);
        } else {
            page += kPieces[rng() % kPieces.size()];
        }
    }
    return page;
}

TEST(Robustness, RandomPagesGiveAnswersOrFailures) {
    // A fixed seed makes every run build the same 3000 pages, so a failing page can be reproduced.
    std::mt19937 rng(20040305);
    const std::string_view masks[] = {"discard", "", "http://news.example/", "HTTP://X"};
    for (int i = 0; i < 3000; ++i) {
        const std::string page = randomPage(rng);
        // The page is printed escaped, so NUL and high bytes stay visible in a failure message.
        SCOPED_TRACE(::testing::PrintToString(page));
        // The masks rotate with i, so each mask is used on every fourth page.
        checkAllProcedures(page, masks[i % 4]);
        // The loop stops at the first failing page so the output holds a single trace.
        if (::testing::Test::HasFailure()) break;
    }
}

TEST(Robustness, EveryTruncationOfARealPageGivesAnAnswerOrAFailure) {
    const std::string page =
        "<!DOCTYPE html>\r\n<html><head><title>Daily &amp; News</title>"
        "<style>p > a { color: red }</style></head>\r\n<body>"
        "<a href=\"/news/2004/03/05/a.html\" class=\"x\">A</a> "
        "<A HREF='b.html'>B</A> <a href=c.html>C</a>"
        "<!-- TextStart --><p class=\"lead\">Caf&#233; &amp; more<br/>line"
        "<img alt=\"3 > 2\" src='i.png'>&lt;tag&gt; 3 > 2 a&b<!-- note -->"
        "<script>if (a < b) x();</script><!-- TextEnd -->"
        "</body></html>\r\n";
    // Every prefix from the empty string to the whole page is tried, so each tag, entity and
    // marker is cut at every byte.
    for (std::size_t length = 0; length <= page.size(); ++length) {
        SCOPED_TRACE(length);
        const std::string cut = page.substr(0, length);
        checkAllProcedures(cut, "http://news.example/news/");
        // Cut inside the title, the title is what stands of it so far (a
        // lone "<" at the very end is text, as in a browser).
        std::string title = pageTitle(cut).value_or("");
        // A trailing '<' left by the cut is dropped before the prefix check.
        if (title.ends_with('<')) title.pop_back();
        // While the cut ends inside &amp;, the title may still show the raw reference, so a prefix
        // of either form passes.
        EXPECT_TRUE(std::string_view("Daily & News").starts_with(title) ||
                    std::string_view("Daily &amp; News").starts_with(title))
            << title;
    }
    EXPECT_EQ(pageTitle(page), "Daily & News");
    EXPECT_EQ(pageBody(page), "\r\rCaf\xC3\xA9 & more\rline<tag> 3 > 2 a&b");
    EXPECT_EQ(
        harvestLinks(page, kHostileIndex, "discard"),
        (std::vector<std::string>{"http://news.example/news/2004/03/05/a.html",
                                  "http://news.example/d/b.html", "http://news.example/d/c.html"}));
}

TEST(Robustness, HundredMegabyteInputsWork) {
    // 100 << 20 bytes is 100 MiB.
    constexpr std::size_t kSize = 100u << 20;
    std::string page = "<title>Big</title><!-- TextStart -->";
    page.resize(kSize, 'x');
    page += "<!-- TextEnd --><a href=\"last.html\">YYYY";
    EXPECT_EQ(pageTitle(page), "Big");
    const std::string body = pageBody(page);
    // The 18-byte title element and the 18-byte TextStart marker are part of kSize, so the body is
    // kSize - 36 bytes of 'x'.
    EXPECT_EQ(body.size(), kSize - 36);
    EXPECT_EQ(harvestLinks(page, kHostileIndex, ""),
              std::vector<std::string>{"http://news.example/d/last.html"});
    const std::string filled = fillDate(page, {2004, 3, 5});
    // The YYYY token at the very end is replaced by the year of the given date.
    EXPECT_TRUE(filled.ends_with(">2004"));
    EXPECT_FALSE(feedLinks(page, kHostileIndex, "", {2004, 3, 5}).has_value());
    // Pure ASCII comes back unchanged, byte for byte.
    EXPECT_EQ(decodeToUtf8(page, ""), page);
    page[kSize / 2] = '\xE9';  // no UTF-8 any more: windows-1252 throughout
    // One byte is read as windows-1252 and becomes a two-byte UTF-8 sequence, so the page grows by
    // exactly one byte.
    EXPECT_EQ(decodeToUtf8(page, "").size(), page.size() + 1);
}

// How deep the deepest element under root lies, walked without recursion.
int treeDepth(const xmlNode* root) {
    // A depth-first walk over the children, next and parent links. Without recursion, a tree
    // hundreds of thousands of levels deep cannot exhaust the stack.
    int depth = 1, deepest = 1;
    for (const xmlNode* node = root; node;) {
        if (node->children) {
            node = node->children;
            ++depth;
            if (node->type == XML_ELEMENT_NODE) deepest = std::max(deepest, depth);
            continue;
        }
        // Climbs back up until a node with a next sibling is found or root is reached, so root's
        // own siblings are never visited.
        while (node != root && !node->next) {
            node = node->parent;
            --depth;
        }
        // Reaching root ends the walk. Otherwise the walk continues with the sibling at the
        // current depth.
        node = node == root ? nullptr : node->next;
        if (node && node->type == XML_ELEMENT_NODE) deepest = std::max(deepest, depth);
    }
    return deepest;
}

TEST(Robustness, DeeplyNestedMarkupIsFlattenedNotOverflowed) {
    std::string page = "<html><body>";
    // 200000 unclosed div and font pairs would nest 400000 levels deep if every element were kept.
    for (int i = 0; i < 200000; ++i) page += "<div><font>";
    page += "<title>Deep</title><a href=\"deep.html\">x</a>";
    const HtmlDocument document(page);
    // The parsed tree must stay within 512 levels, and the title and anchor after the nesting must
    // still be found.
    EXPECT_LE(treeDepth(document.root()), 512);
    EXPECT_EQ(pageTitle(document), "Deep");
    EXPECT_EQ(harvestLinks(page, kHostileIndex, ""),
              std::vector<std::string>{"http://news.example/d/deep.html"});
    std::string feed = "<rss><channel><item><link>deep.html</link></item>";
    // 200000 unclosed items follow the first item, and the feed must still give that item's link,
    // resolved against kHostileIndex.
    for (int i = 0; i < 200000; ++i) feed += "<item>";
    const auto links = feedLinks(feed, kHostileIndex, "", {2004, 3, 5});
    ASSERT_TRUE(links.has_value());
    EXPECT_EQ(*links, std::vector<std::string>{"http://news.example/d/deep.html"});
}

}  // namespace
}  // namespace bm
