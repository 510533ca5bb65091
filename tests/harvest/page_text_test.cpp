/*
 * Tests what is read from a page besides its links: the title, the language, the marked article
 * text, ASCII lowering and charset decoding. The title is checked both from raw bytes and from a
 * parsed HtmlDocument, and is expected as a browser shows it: entities decoded, inner markup
 * dropped, blanks trimmed and collapsed. pageBody returns the text between the literal comments
 * <!-- TextStart --> and <!-- TextEnd -->. It fails with an invalid-argument Failure when it
 * cannot find both, and expectInvalidArgument checks that.
 */
#include "harvest/page_text.h"

#include <gtest/gtest.h>

#include <string>

#include "html/html_document.h"
#include "text/ascii.h"
#include "text/charset.h"
#include "text/failure.h"

namespace bm {
namespace {

using namespace std::string_literals;

// Runs call and checks that it fails as an invalid argument.
template <typename Call>
void expectInvalidArgument(Call call) {
    // A call that returns normally is reported. A Failure with another number or an empty
    // description fails the check, and any other exception type leaves this function uncaught.
    try {
        call();
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), failure::kInvalidArgument);
        EXPECT_FALSE(failure.description().empty());
    }
}

TEST(PageTitle, IsTheFirstTitleElementsTextAsABrowserShowsIt) {
    struct Case {
        std::string_view page;
        std::string_view expected;
    };
    // Runs of blanks collapse to one space and the ends are trimmed. "</title>late<title>" gives
    // "": the end tag before any start is ignored, and the title opened at the very end is empty.
    const Case cases[] = {
        {"<html><head><title>Daily News</title></head>", "Daily News"},
        {"<title>A</title><title>B</title>", "A"},
        {"<title></title>", ""},
        {"<title> \t\r\n </title>", ""},
        {"<title>  a &amp;  b\r\n\tc  </title>", "a & b c"},
        {"<title>Caf&eacute; &#8211; &#x263A;&nbsp;x</title>",
         "Caf\xC3\xA9 \xE2\x80\x93 \xE2\x98\xBA\xC2\xA0x"},
        {"<TITLE>Capitals</TITLE>", "Capitals"},
        {"<Title lang=\"en\" id='t'>Mixed Case</tItLe>", "Mixed Case"},
        {"<title>3 < 4 > 2</title>", "3 < 4 > 2"},
        {"<title><!-- hidden -->Shown</title>", "Shown"},
        // Markup inside goes with its tags.
        {"<title>a <b>bold</b> word</title>", "a bold word"},
        // A title that runs to the end of the page still is one.
        {"<title>Daily News", "Daily News"},
        {"</title>late<title>", ""},
        // An SVG's or a template's title is not the page's.
        {"<body><svg><title>Icon</title></svg><title>Page</title></body>", "Page"},
        {"<template><title>Inert</title></template><title>Page</title>", "Page"},
        {"<head><title>Head</title></head><body><svg><title>Icon</title></svg></body>", "Head"},
        {"<body><p>text</p><title>Late</title></body>", "Late"},
        // What follows "</html>" is still the page's.
        {"<p>text</p></body></html><title>After the end</title>", "After the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page));
        EXPECT_EQ(pageTitle(c.page), c.expected);
    }
}

TEST(PageTitle, NothingWithoutATitleElement) {
    // Each page either has no title start tag or has one only inside SVG, a comment, escaped text
    // or a script. The result is therefore nullopt, unlike "<title></title>", which gives an empty
    // string.
    const std::string_view pages[] = {
        "<html><head>Daily News</title>",
        "abcdefg</title>",
        "<svg><title>Icon only</title></svg>",
        "<p>&lt;title&gt;escaped&lt;/title&gt;</p>",
        "<!-- <title>commented</title> -->",
        "<script>document.title = '<title>x</title>'</script>",
        "",
    };
    for (const auto page : pages) {
        SCOPED_TRACE(std::string(page));
        EXPECT_FALSE(pageTitle(page).has_value());
    }
}

TEST(PageTitle, ReadsTheSameFromAParsedDocument) {
    // The tree overload trims and collapses blanks in the same way.
    const HtmlDocument document("<title> One  two </title>");
    EXPECT_EQ(pageTitle(document), "One two");
}

TEST(PageLanguage, HtmlLangThenXmlLangThenContentLanguageMeta) {
    struct Case {
        std::string_view page;
        std::string_view expected;
    };
    // Priority goes to lang, then to xml:lang when lang is absent or empty, then to the first
    // entry of a Content-Language meta. Values are trimmed, and when there is no source the result
    // is an empty string rather than a failure.
    const Case cases[] = {
        {"<html lang=\"de-CH\"><title>x</title>", "de-CH"},
        {"<HTML LANG=' fr '>", "fr"},
        {"<html xml:lang=\"nl\">", "nl"},
        {"<html lang=\"en\" xml:lang=\"nl\">", "en"},
        {"<html lang=\"\" xml:lang=\"nl\">", "nl"},
        {"<html><head><meta http-equiv=\"Content-Language\" content=\" pt-BR \"></head>", "pt-BR"},
        {"<meta http-equiv=\"content-language\" content=\"es, en\">", "es"},
        {"<html lang=\"it\"><meta http-equiv=\"Content-Language\" content=\"en\">", "it"},
        // Only the document's own element names the page's language.
        {"<html><body><p lang=\"ja\">x</p></body></html>", ""},
        {"<meta name=\"language\" content=\"sv\">", ""},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html\">", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page));
        EXPECT_EQ(pageLanguage(HtmlDocument(c.page)), c.expected);
    }
}

// The match is exact and case-sensitive, including the single blank on each side inside the
// comment.
TEST(HasTextMarkers, LooksForTheExactStartMarker) {
    EXPECT_TRUE(hasTextMarkers("x<!-- TextStart -->y"));
    EXPECT_TRUE(hasTextMarkers("<!-- TextStart -->"));
    EXPECT_FALSE(hasTextMarkers("<!-- textstart -->"));
    EXPECT_FALSE(hasTextMarkers("<!--TextStart-->"));
    EXPECT_FALSE(hasTextMarkers("<!-- TextEnd -->"));
    EXPECT_FALSE(hasTextMarkers(""));
}

TEST(PageBody, StripsThePartBetweenTheMarkers) {
    struct Case {
        std::string_view page;
        std::string_view expected;
    };
    // Each <p> becomes two carriage returns, tags are removed and entities decoded. The text runs
    // from the first TextStart to the first TextEnd after it; a second TextStart inside is
    // dropped, and a TextEnd before the start is ignored.
    const Case cases[] = {
        {"<html><!-- TextStart --><p>Hello &amp; welcome</p><!-- TextEnd --></html>",
         "\r\rHello & welcome"},
        {"<!-- TextStart --><!-- TextEnd -->", ""},
        {"x<!-- TextStart -->a<b>b</b><!-- TextEnd -->after<!-- TextEnd -->", "ab"},
        {"<!-- TextStart -->one<!-- TextStart -->two<!-- TextEnd -->", "onetwo"},
        {"<!-- TextEnd --><!-- TextStart -->kept<!-- TextEnd -->", "kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page));
        EXPECT_EQ(pageBody(c.page), c.expected);
    }
}

TEST(PageBody, FailsWhenAMarkerIsMissing) {
    // Markers in the wrong order, in other letter case or without the blanks fail just like a page
    // with neither.
    const std::string_view pages[] = {
        "0123456789abcdefghijklmno<!-- TextEnd -->",
        "<!-- TextStart -->no end",
        "<!-- TextEnd -->only before<!-- TextStart -->",
        "<!-- textstart -->lower<!-- textend -->",
        "<!--TextStart-->no blanks<!--TextEnd-->",
        "neither marker",
        "",
    };
    for (const auto page : pages) {
        SCOPED_TRACE(std::string(page));
        expectInvalidArgument([&] { pageBody(page); });
    }
}

TEST(PageBody, LongArticlesHaveNoLengthLimit) {
    std::string article;
    for (int i = 0; i < 20000; ++i) article += "<p>Paragraph &amp; more";
    const std::string body = pageBody("<!-- TextStart -->" + article + "<!-- TextEnd -->");
    std::string expected;
    // Each input paragraph is 23 bytes and each output one is 18, so 460000 bytes must become
    // 360000 without truncation.
    for (int i = 0; i < 20000; ++i) expected += "\r\rParagraph & more";
    EXPECT_EQ(body, expected);
}

TEST(ToLowerAscii, LowersOnlyAsciiLetters) {
    EXPECT_EQ(ascii::toLower("AbC xYZ 09 <TITLE>"), "abc xyz 09 <title>");
    // Bytes at 0x80 and above and the embedded NUL pass through unchanged. The s suffix keeps the
    // NUL inside the string.
    EXPECT_EQ(ascii::toLower("\xC3\x89T\xC3\x89\0Z"s), "\xC3\x89t\xC3\x89\0z"s);
    EXPECT_EQ(ascii::toLower(""), "");
}

// Expected title text, given as UTF-8 bytes.
const std::string kCafe = "Caf\xC3\xA9";

TEST(DecodeToUtf8, AConvertedPageIsNotDecodedAgainByTheParser) {
    // Still says iso-8859-1 after conversion: the parser must read UTF-8.
    const std::string page =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"
        "<meta charset=\"iso-8859-1\"><title>Caf\xE9 \x80</title></head></html>";
    // With an empty content type, decodeToUtf8 takes the charset from the page itself. pageTitle
    // must then read the result as UTF-8 although both metas still name iso-8859-1.
    const std::string utf8 = decodeToUtf8(page, "");
    EXPECT_EQ(pageTitle(utf8), kCafe + " \xE2\x82\xAC");
    // And a meta naming a multi-byte set changes nothing either.
    EXPECT_EQ(pageTitle("<meta charset=\"shift_jis\"><title>" + kCafe + "</title>"), kCafe);
    // A meta naming utf-16 is ignored too: UTF-8 bytes come back unchanged.
    EXPECT_EQ(pageTitle("<meta charset=\"utf-16\"><title>" + kCafe + "</title>"), kCafe);
}

}  // namespace
}  // namespace bm
