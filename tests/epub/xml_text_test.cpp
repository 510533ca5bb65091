/*
 * Tests the XML text helpers and the language tag check. cleanText runs over a table of CleanCase
 * rows in a parameterised suite, where each row's label reaches the failure message. singleLine,
 * escaped and isWellFormedLanguageTag get direct checks. The cases fix the rules: tab, LF and CR
 * survive, other controls and the listed noncharacters go, a truncated sequence becomes one
 * replacement character, and each byte of an overlong or out-of-range sequence becomes one.
 */
#include "epub/xml_text.h"

#include <gtest/gtest.h>

#include "epub/language_tag.h"

namespace bm::epub {
namespace {

// The what field holds the case's label, which is streamed with a failure since test names carry
// only the index.
struct CleanCase {
    const char* what;
    std::string input;
    std::string expected;
};

class CleanTextTest : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanTextTest, KeepsWhatXmlTakesAndRepairsTheRest) {
    EXPECT_EQ(cleanText(GetParam().input), GetParam().expected) << GetParam().what;
}

// The UTF-8 bytes of U+FFFD, which cleanText puts in place of bytes it cannot read.
const std::string kFffd = "\xEF\xBF\xBD";

// Literals are split before a following letter because a hex escape swallows any hex digit after
// it ("\x1Fb" would be one escape). The C0 case passes a length of 7 because its input holds a
// NUL, where the const char* constructor would stop. The name generator uses the index because the
// labels contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanTextTest,
    ::testing::Values(
        CleanCase{"plain text unchanged", "a <b> & c", "a <b> & c"},
        CleanCase{"tab, LF and CR kept", "a\tb\nc\rd", "a\tb\nc\rd"},
        CleanCase{"C0 controls dropped",
                  std::string("a\x00\x01\x0B\x0C\x1F"
                              "b",
                              7),
                  "ab"},
        CleanCase{"DEL and C1 controls dropped",
                  "a\x7F\xC2\x80\xC2\x9F"
                  "b",
                  "ab"},
        CleanCase{"U+00A0 and later kept", "\xC2\xA0\xC3\xA9", "\xC2\xA0\xC3\xA9"},
        CleanCase{"Hebrew, Arabic, CJK and emoji kept",
                  "\xD7\xA9\xD9\x85\xE6\x97\xA5\xF0\x9F\x98\x80",
                  "\xD7\xA9\xD9\x85\xE6\x97\xA5\xF0\x9F\x98\x80"},
        CleanCase{"U+FFFE, U+FFFF and U+1FFFF dropped",
                  "a\xEF\xBF\xBE\xEF\xBF\xBF\xF0\x9F\xBF\xBF"
                  "b",
                  "ab"},
        CleanCase{"U+FDD0 dropped, U+FDF0 kept", "\xEF\xB7\x90\xEF\xB7\xB0", "\xEF\xB7\xB0"},
        CleanCase{"lone continuation byte",
                  "a\x80"
                  "b",
                  "a" + kFffd + "b"},
        CleanCase{"bytes never in UTF-8", "\xC0\xC1\xF5\xFF", kFffd + kFffd + kFffd + kFffd},
        CleanCase{"overlong slash", "\xC0\xAF", kFffd + kFffd},
        CleanCase{"overlong three-byte", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
        CleanCase{"encoded surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
        CleanCase{"past U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
        CleanCase{"truncated sequence is one U+FFFD",
                  "a\xE2\x82"
                  "b",
                  "a" + kFffd + "b"},
        CleanCase{"truncated at the end", "a\xF0\x9F\x98", "a" + kFffd},
        CleanCase{"lead then ASCII", "\xC3(", kFffd + "("}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Runs of blanks and control characters become one space and the ends are trimmed; a blank-only
// input gives an empty string.
TEST(SingleLineTest, CollapsesBlanksAndTrims) {
    EXPECT_EQ(singleLine(" \t a \r\n\r\n b\tc  "), "a b c");
    EXPECT_EQ(singleLine("a\x01\x01 b"), "a b");
    EXPECT_EQ(singleLine(" \r\n\t "), "");
    EXPECT_EQ(singleLine("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");  // no-break spaces are text
}

TEST(EscapedTest, WritesMarkupCharactersAndQuotesAsReferences) {
    EXPECT_EQ(escaped("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
    // Escaping is not idempotent: an existing reference is escaped again, so text must go through
    // escaped exactly once.
    EXPECT_EQ(escaped("&amp;"), "&amp;amp;");
    EXPECT_EQ(escaped("\xD7\xA9 plain"), "\xD7\xA9 plain");
}

// Case-insensitive, with numeric regions, variants, extensions and private-use subtags all
// allowed.
TEST(LanguageTagTest, AcceptsWellFormedTags) {
    for (const char* tag :
         {"en", "EN", "de-CH", "zh-Hant-TW", "sr-Latn-RS", "es-419", "de-1996", "sl-rozaj-biske",
          "zh-yue-HK", "en-US-u-ca-gregory", "en-x-news", "x-private", "haw"})
        EXPECT_TRUE(isWellFormedLanguageTag(tag)) << tag;
}

// Refused cases include underscores, empty or over-long subtags, a lone singleton, spaces,
// non-ASCII bytes and "i-klingon".
TEST(LanguageTagTest, RefusesMalformedTags) {
    for (const char* tag :
         {"", "e", "englishlanguage", "en_US", "en-", "-en", "en--US", "en-12", "en-u", "en-x",
          "en US", "123", "en-US-x-toolongsubtag", "i-klingon", "not a tag!", "fr\xC3\xA9"})
        EXPECT_FALSE(isWellFormedLanguageTag(tag)) << tag;
}

}  // namespace
}  // namespace bm::epub
