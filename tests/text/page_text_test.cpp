/*
 * Tests three procedures. pageTitle returns the raw text between the first title tags, or nothing.
 * pageBody strips tags from the part between the TextStart and TextEnd comment markers, and throws
 * an invalid-argument Failure when a marker is missing. toLowerAscii lowers only ASCII letters.
 * expectInvalidArgument turns a throw into checks on the failure number and on a non-empty
 * description.
 */
#include "text/page_text.h"

#include <gtest/gtest.h>

#include <string>

#include "text/failure.h"

namespace bm {
namespace {

using namespace std::string_literals;

// Runs call and checks that it fails as an invalid argument.
template <typename Call>
void expectInvalidArgument(Call call) {
    // Reaching ADD_FAILURE means the call returned normally. An exception other than Failure is
    // not caught here and fails the test on its own.
    try {
        call();
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), failure::kInvalidArgument);
        EXPECT_FALSE(failure.description().empty());
    }
}

// The tags match in any case, but the content is returned untouched: entities, inner tags and
// outer blanks stay as they are.
TEST(PageTitle, ReturnsTheTextBetweenTheFirstTitleTagsAsFound) {
    struct Case {
        std::string_view page;
        std::string_view expected;
    };
    const Case cases[] = {
        {"<html><head><title>Daily News</title></head>", "Daily News"},
        {"<title>A</title><title>B</title>", "A"},
        {"<title></title>", ""},
        {"<title>  a &amp; <b>b</b> </title>", "  a &amp; <b>b</b> "},
        {"<TITLE>Capitals</TITLE>", "Capitals"},
        {"<Title>Mixed Case Kept</tItLe>", "Mixed Case Kept"},
        {"<title>404 Not Found</title>", "404 Not Found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page));
        EXPECT_EQ(pageTitle(c.page), c.expected);
    }
}

// Both tags are required and must come in order, so a closing tag before the opening one, as in
// the fourth page, gives no title.
TEST(PageTitle, FailsWhenATagIsMissing) {
    const std::string_view pages[] = {
        "<html><head>Daily News</title>",
        "abcdefg</title>",
        "<title>Daily News",
        "</title>late<title>",
        "",
    };
    for (const auto page : pages) {
        SCOPED_TRACE(std::string(page));
        EXPECT_FALSE(pageTitle(page).has_value());
    }
}

TEST(PageBody, StripsThePartBetweenTheMarkers) {
    struct Case {
        std::string_view page;
        std::string_view expected;
    };
    // The body is tag-stripped, so a paragraph gives two carriage returns and &amp; becomes &. The
    // first TextStart and the first TextEnd after it bound the body. A second TextStart inside is
    // a comment and is stripped, and a TextEnd before the start is ignored.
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

// The markers match only exactly as written: lowercase markers and markers without blanks count as
// missing.
TEST(PageBody, FailsWhenAMarkerIsMissing) {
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
    // The expected body repeats the stripped form of each paragraph: two carriage returns in place
    // of the p tag, and & in place of &amp;.
    for (int i = 0; i < 20000; ++i) expected += "\r\rParagraph & more";
    EXPECT_EQ(body, expected);
}

TEST(ToLowerAscii, LowersOnlyAsciiLetters) {
    EXPECT_EQ(toLowerAscii("AbC xYZ 09 <TITLE>"), "abc xyz 09 <title>");
    // Bytes above 127 and the NUL byte pass through unchanged, and only the ASCII T and Z are
    // lowered.
    EXPECT_EQ(toLowerAscii("\xC3\x89T\xC3\x89\0Z"s), "\xC3\x89t\xC3\x89\0z"s);
    EXPECT_EQ(toLowerAscii(""), "");
}

}  // namespace
}  // namespace bm
