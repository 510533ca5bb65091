// Every text procedure must give an answer or the program's failure for any
// bytes: random pages built from the pieces that steer the parsers, every
// truncation of a real page, and very large inputs.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "text/date_tokens.h"
#include "text/failure.h"
#include "text/link_harvest.h"
#include "text/page_text.h"

namespace bm {
namespace {

using namespace std::string_literals;

constexpr std::string_view kIndex = "http://news.example/d/index.html";

// Compares byte by byte after ASCII case folding. The unsigned char cast keeps bytes above 127 out
// of the range where std::tolower is undefined.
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

// Calls every procedure on page and checks each answer for what it promises.
void checkAllProcedures(const std::string& page, std::string_view mask) {
    // Every harvested link must carry an http or https scheme. Unless the mask turns filtering
    // off, each link must also begin with the mask, ignoring case.
    for (const auto& link : harvestLinks(page, kIndex, mask)) {
        EXPECT_TRUE(link.starts_with("http://") || link.starts_with("https://")) << link;
        if (!mask.empty() && mask != "discard") {
            EXPECT_TRUE(startsWithNoCase(link, mask)) << link;
        }
    }
    try {
        // A title that is found must occur in the page. A missing title becomes the empty string,
        // which find always locates, so the check still passes.
        EXPECT_NE(page.find(pageTitle(page).value_or("")), std::string::npos);
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), failure::kInvalidArgument);
    }
    try {
        // A body that is returned may not be longer than the page. A missing marker may throw only
        // the invalid-argument failure.
        EXPECT_LE(pageBody(page).size(), page.size());
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), failure::kInvalidArgument);
    }
    EXPECT_LE(stripTags(page).size(), page.size());
    EXPECT_EQ(toLowerAscii(page).size(), page.size());
    // This bound lets the filled text be at most two bytes shorter than the page.
    EXPECT_GE(fillDate(page, {2004, 3, 5}).size() + 2, page.size());
}

// Fragments that steer the parsers: tag and reference openers, quotes, href openers, schemes,
// title and body markers, comments, script and style tags, date tokens and high bytes. Random
// joins of them form truncated, nested and mismatched constructs.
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
};

// A page has up to 199 pieces. About one piece in eight is an arbitrary byte instead of a listed
// fragment.
std::string randomPage(std::mt19937& rng) {
    std::string page;
    const unsigned pieces = rng() % 200;
    for (unsigned i = 0; i < pieces; ++i) {
        if (rng() % 8 == 0) {
            page += static_cast<char>(rng() % 256);
        } else {
            page += kPieces[rng() % kPieces.size()];
        }
    }
    return page;
}

TEST(Robustness, RandomPagesGiveAnswersOrFailures) {
    // The fixed seed makes every run check the same pages.
    std::mt19937 rng(20040305);
    const std::string_view masks[] = {"discard", "", "http://news.example/", "HTTP://X"};
    for (int i = 0; i < 3000; ++i) {
        const std::string page = randomPage(rng);
        SCOPED_TRACE(::testing::PrintToString(page));
        // The masks rotate: filtering switched off by the word, the empty mask, and two prefixes
        // that differ in case handling.
        checkAllProcedures(page, masks[i % 4]);
        // Stops after the first failing page, so the output traces one page instead of all the
        // later ones.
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
    // Every prefix, from empty to the whole page, cuts tags, quotes, references, comments and
    // markers at each possible byte.
    for (std::size_t length = 0; length <= page.size(); ++length) {
        SCOPED_TRACE(length);
        checkAllProcedures(page.substr(0, length), "http://news.example/news/");
    }
    // The whole page also gives exact answers, and the title keeps its entity raw.
    EXPECT_EQ(pageTitle(page), "Daily &amp; News");
    // In the body the p tag gives two carriage returns and the br gives one. The image, comment
    // and script vanish, and &lt; and &gt; decode to brackets.
    EXPECT_EQ(pageBody(page), "\r\rCaf\xC3\xA9 & more\rline<tag> 3 > 2 a&b");
    // The href followed by a class attribute still counts, and the uppercase and bare-valued
    // openers are read too.
    EXPECT_EQ(
        harvestLinks(page, kIndex, "discard"),
        (std::vector<std::string>{"http://news.example/news/2004/03/05/a.html",
                                  "http://news.example/d/b.html", "http://news.example/d/c.html"}));
}

TEST(Robustness, HundredMegabyteInputsWork) {
    constexpr std::size_t kSize = 100u << 20;
    std::string page = "<title>Big</title><!-- TextStart -->";
    page.resize(kSize, 'x');
    page += "<!-- TextEnd --><a href=\"last.html\">YYYY";
    EXPECT_EQ(pageTitle(page), "Big");
    const std::string body = pageBody(page);
    // Resizing to kSize kept the 36-byte prefix: the title tags with Big, then the TextStart
    // marker. That leaves kSize - 36 x bytes between the markers, and stripping does not change
    // them.
    EXPECT_EQ(body.size(), kSize - 36);
    EXPECT_EQ(harvestLinks(page, kIndex, ""),
              std::vector<std::string>{"http://news.example/d/last.html"});
    const std::string filled = fillDate(page, {2004, 3, 5});
    // The YYYY after the final anchor is the page's last text, so the year must appear at the very
    // end.
    EXPECT_TRUE(filled.ends_with(">2004"));
}

}  // namespace
}  // namespace bm
