/*
 * Checks two XHTML helpers against tables of cases: appendParagraphs, which turns a body's text
 * into paragraph elements added to the end of a string, and linkTarget, which keeps only web
 * addresses and percent-encodes what may not stand in them. The paragraph rows fix the rules. Two
 * line breaks in a row (CR CR, or CR LF CR LF) part paragraphs, and so does a line of blanks only.
 * A single CR or CR LF becomes a line break, and a lone LF counts as a blank. Runs of blanks
 * collapse into one.
 */
#include "epub/body_paragraphs.h"

#include <gtest/gtest.h>

#include "epub/chapter_document.h"

namespace bm::epub {
namespace {

// One row of the paragraph table; what is printed with a failure so the row can be told apart.
struct ParagraphCase {
    const char* what;
    std::string body;
    std::string expected;  // the XHTML made of it
};

class AppendParagraphsTest : public ::testing::TestWithParam<ParagraphCase> {};

// The output starts with "before\n", so the test shows that the function appends and leaves what
// is already there untouched.
TEST_P(AppendParagraphsTest, FollowsTheBookSourceBreaks) {
    std::string out = "before\n";
    appendParagraphs(out, GetParam().body);
    EXPECT_EQ(out, "before\n" + GetParam().expected) << GetParam().what;
}

// Builds the expected form of one paragraph from a string literal, by literal concatenation, so
// rows such as P("One.") P("Two.") join into one constant string.
#define P(text) "<p dir=\"auto\">" text "</p>\n"

// Test names use the row's index because the what texts hold blanks, which gtest does not allow in
// names. In the last row the literal is split after \xFF so that b is not read as part of the hex
// escape. The invalid byte is expected to come out as the three-byte UTF-8 replacement sequence.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendParagraphsTest,
    ::testing::Values(
        ParagraphCase{"empty body", "", ""},
        ParagraphCase{"only breaks and blanks", " \r\r\n\r \t\r\r", ""},
        ParagraphCase{"one paragraph", "Just one.", P("Just one.")},
        ParagraphCase{"CR CR parts paragraphs", "One.\r\rTwo.", P("One.") P("Two.")},
        ParagraphCase{"lone CR is a line break", "Line one\rLine two",
                      P("Line one<br/>\nLine two")},
        ParagraphCase{"CR LF is a line break", "Line one\r\nLine two",
                      P("Line one<br/>\nLine two")},
        ParagraphCase{"CR LF twice parts paragraphs", "One.\r\n\r\nTwo.", P("One.") P("Two.")},
        ParagraphCase{"lone LF is a blank", "word\nword", P("word word")},
        ParagraphCase{"runs of blanks collapse", "  a \t\n b  ", P("a b")},
        ParagraphCase{"many breaks make no empty paragraphs", "\r\r\r\rA\r\r\r\r\r\rB\r\r",
                      P("A") P("B")},
        ParagraphCase{"a blank-only line parts paragraphs", "A\r \t\rB", P("A") P("B")},
        ParagraphCase{"line breaks at the ends dropped", "\rA\rB\r", P("A<br/>\nB")},
        ParagraphCase{"controls dropped before splitting", "A\x01\x0B\r\x1F\rB", P("A") P("B")},
        ParagraphCase{"markup escaped", "a<b>&\"c\"'", P("a&lt;b&gt;&amp;&quot;c&quot;&apos;")},
        ParagraphCase{"invalid bytes repaired",
                      "a\xFF"
                      "b",
                      P("a\xEF\xBF\xBD"
                        "b")}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

#undef P

// One row of the link table; an empty expected value means the address is refused.
struct LinkCase {
    const char* what;
    std::string address;
    std::string expected;
};

class LinkTargetTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkTargetTest, LinksOnlyWebAddressesAndEncodesTheRest) {
    EXPECT_EQ(linkTarget(GetParam().address), GetParam().expected) << GetParam().what;
}

// The rows show the rules. The scheme is matched without regard to case. A percent sign is kept
// only when two hex digits follow it; otherwise it becomes %25, so "%4" at the end turns into
// "%254". Only the first hash is kept. Square brackets are kept in the host but encoded in the
// path. Anything that is not an http or https address, relative ones included, gives an empty
// string.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkTargetTest,
    ::testing::Values(
        LinkCase{"ordinary address unchanged", "https://a.example/x/y?q=1&r=2#top",
                 "https://a.example/x/y?q=1&r=2#top"},
        LinkCase{"scheme case ignored", "HTTP://a.example/", "HTTP://a.example/"},
        LinkCase{"blank, quote and angle brackets encoded", "http://a.example/a b\"<>",
                 "http://a.example/a%20b%22%3C%3E"},
        LinkCase{"bytes past ASCII encoded", "http://a.example/\xC3\xA9",
                 "http://a.example/%C3%A9"},
        LinkCase{"good escapes kept, stray percent encoded", "http://a.example/%41%zz%4",
                 "http://a.example/%41%25zz%254"},
        LinkCase{"second hash encoded", "http://a.example/#a#b", "http://a.example/#a%23b"},
        LinkCase{"brackets kept in the host only", "http://[::1]/[x]", "http://[::1]/%5Bx%5D"},
        LinkCase{"not a web address", "javascript:alert(1)", ""},
        LinkCase{"relative address", "/news/a.html", ""}, LinkCase{"empty", "", ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace bm::epub
