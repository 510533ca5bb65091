/*
 * Tests stripTags. It removes tags, comments, and the content of script and style elements. It
 * turns paragraph and line-break tags into carriage returns and decodes character references to
 * UTF-8, while leaving other bytes as they are. Each test hands a list of input and expected pairs
 * to expectStripped, which traces each input so that a failure names the one that broke.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/strip_tags.h"

namespace bm {
namespace {

using namespace std::string_literals;

struct StrippingCase {
    std::string input;
    std::string expected;
};

void expectStripped(const std::vector<StrippingCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(stripTags(c.input), c.expected);
    }
}

TEST(StripTags, TagsVanishWithTheirNesting) {
    // Tags nest: an inner tag inside another tag's brackets is consumed with it. A tag still open
    // at the end of the input drops everything from its bracket on.
    expectStripped({
        {"", ""},
        {"x<b>bold</b>y", "xboldy"},
        {"<a<b>>text", "text"},
        {"<div class=\"c\"><span>in</span></div>out", "inout"},
        {"<!DOCTYPE html><?xml version=\"1.0\"?>x", "x"},
        {"<a href=x?a=1&b=2>link</a> text", "link text"},
        {"abc<b", "abc"},
        {"abc<b class=\"x", "abc"},
    });
}

TEST(StripTags, CommentsVanishWhole) {
    // A > inside a comment does not end it, and a comment that is never closed swallows the rest
    // of the input, even when it sits inside a tag.
    expectStripped({
        {"a<!-- note -->b", "ab"},
        {"a<!-- x > y <b> -->b", "ab"},
        {"a<!---->b", "ab"},
        {"a<!-- never closed <p>x", "a"},
        {"<b<!-- > -->>c", "c"},
    });
}

TEST(StripTags, OnlyAnOpeningBracketBeforeALetterSlashBangOrQuestionMarkOpensATag) {
    // A < before a blank, a digit, > or the end of input stays text, and > outside a tag is always
    // text.
    expectStripped({
        {"3 > 2", "3 > 2"},
        {"3 < 4", "3 < 4"},
        {"a<3 and b>1", "a<3 and b>1"},
        {"<>", "<>"},
        {"a > b <i>c</i> d", "a > b c d"},
        {"x<", "x<"},
        {"<<b>x", "<x"},
    });
}

TEST(StripTags, ParagraphAndLineBreakTagsGiveCarriageReturns) {
    // Opening and closing p tags give two carriage returns and br gives one, in any case, with
    // attributes or a closing slash. Tags that merely begin with those letters, such as pre, param
    // or brx, give nothing.
    expectStripped({
        {"<p>One<p>Two", "\r\rOne\r\rTwo"},
        {"x</p><p>y", "x\r\ry"},
        {"<P>x", "\r\rx"},
        {"<p class=\"x\">y", "\r\ry"},
        {"<p/>y", "\r\ry"},
        {"<pre>x</pre><param name=a>", "x"},
        {"line2<br>line3", "line2\rline3"},
        {"a<BR/>b<br />c<Br\tclass=x>d", "a\rb\rc\rd"},
        {"<brx>a", "a"},
        {"line1\r\nline2<br>line3", "line1\r\nline2\rline3"},
    });
}

TEST(StripTags, ReferencesAreDecodedAsHtmlReadsThem) {
    // Named, decimal and hexadecimal references decode, with or without leading zeros. Numeric
    // references 128 and 150 go through the table HTML uses for that range, not straight to those
    // code points.
    expectStripped({
        {"Tom &amp; Jerry", "Tom & Jerry"},
        {"&lt;b&gt;", "<b>"},
        {"a&nbsp;b",
         "a\xC2\xA0"
         "b"},
        {"&quot;q&quot; &apos;a&apos;", "\"q\" 'a'"},
        {"&#65;&#x42;&#X43;&#0068;", "ABCD"},
        {"caf&#233; &#x20AC;", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&copy; 2004", "\xC2\xA9 2004"},
        {"caf&eacute; &euro;5 &ndash; &hellip;",
         "caf\xC3\xA9 \xE2\x82\xAC"
         "5 \xE2\x80\x93 \xE2\x80\xA6"},
        {"&#128;&#150;", "\xE2\x82\xAC\xE2\x80\x93"},
        {"<p class=\"&euro;\">&eacute", "\r\r\xC3\xA9"},
    });
}

TEST(StripTags, InvalidCodePointsBecomeReplacementCharacters) {
    // Zero, surrogates, values past the Unicode maximum, and numbers too large for any integer all
    // give the replacement character.
    expectStripped({
        {"a&#0;b",
         "a\xEF\xBF\xBD"
         "b"},
        {"a&#xD800;b",
         "a\xEF\xBF\xBD"
         "b"},
        {"a&#x110000;b",
         "a\xEF\xBF\xBD"
         "b"},
        {"a&#99999999999999999999999;b",
         "a\xEF\xBF\xBD"
         "b"},
    });
}

TEST(StripTags, AnAmpersandThatStartsNoReferenceIsText) {
    // Appended, not added: GCC 12 warns falsely (-Wrestrict) on "&" + string.
    const std::string longUnknownName = std::string(1, '&').append(40, 'a').append(";");
    // Unknown names, numeric openers without digits, and a name longer than any known name are all
    // left exactly as written.
    expectStripped({
        {"a&b", "a&b"},
        {"a & b", "a & b"},
        {"&bogus;x", "&bogus;x"},
        {"&#;&#x;&#xG;", "&#;&#x;&#xG;"},
        {"&&amp;&", "&&&"},
        {"R&D<br>", "R&D\r"},
        {longUnknownName, longUnknownName},
    });
}

TEST(StripTags, LegacyNamesNeedNoSemicolon) {
    // Legacy names decode without a semicolon, even with letters or digits right after them. In
    // &notit; the unknown longer name falls back to the legacy name not.
    expectStripped({
        {"&amp", "&"},
        {"&amp x;", "& x;"},
        {"&copy2004 &notit;",
         "\xC2\xA9"
         "2004 \xC2\xAC"
         "it;"},
    });
}

TEST(StripTags, QuotedAttributeValuesNeitherCloseNorOpenTags) {
    // A quote opens a value only directly after =, and that value may hide > and <. Values may
    // also touch the next attribute with no blank between.
    expectStripped({
        {"<a title=\"x > y\">link</a>", "link"},
        {"<img alt='a<b'>c", "c"},
        {"<a title = \"1>0\" href='x'>t</a>", "t"},
        {"<a title=\"unpaired>text", "text"},
        {"<a b=\"c\"d=\"e\">f", "f"},
        // A quote that does not follow "=" is no value.
        {"<a don't>x</a>y", "xy"},
    });
}

TEST(StripTags, ScriptAndStyleContentVanish) {
    // Content vanishes up to the end tag of the same name, matched in any case, even when another
    // element's end tag sits inside a string. A tag whose name only begins with script is an
    // ordinary tag.
    expectStripped({
        {"a<script>if (a < b && c > d) x();</script>b", "ab"},
        {"<STYLE type=\"text/css\">p > a { }</STYLE>z", "z"},
        {"<script>document.write('</div>')</ScRiPt>after", "after"},
        {"a<script>never closed", "a"},
        {"<scripted>x", "x"},
    });
}

TEST(StripTags, BytesPassThroughUnchanged) {
    // NUL bytes and high bytes outside tags are copied through unchanged.
    expectStripped({
        {"a\0b<b>\0</b>"s, "a\0b\0"s},
        {"\xFF\xFE<i>\xC3</i>", "\xFF\xFE\xC3"},
    });
}

}  // namespace
}  // namespace bm
