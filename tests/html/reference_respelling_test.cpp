/*
 * Tests that respellReferences rewrites only the character references libxml2's HTML parser would
 * read otherwise than HTML does, and that HtmlDocument then reads text and attribute values as
 * decodeReferences and readReference read them. The helpers build small pages, parse them with
 * HtmlDocument, find elements with elementsNamed and read them back through textContent or
 * attributeValue. One group drives respellReferences directly, checking its exact output, that an
 * unchanged page comes back as its own bytes, and that a long run of references takes one pass.
 * The other checks the parsed tree across every named reference and a spread of numbers, and that
 * script, style and comments keep references as written.
 */
#include "html/reference_respelling.h"

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <string>
#include <vector>

#include "html/html_document.h"
#include "text/charset.h"
#include "text/entities.h"
#include "text/named_references.h"

namespace bm {
namespace {

// The bytes the cases below expect where a reference is to zero, to a surrogate or to a number
// past the last code point.
const std::string kReplacement = "\xEF\xBF\xBD";

struct Case {
    std::string input;
    std::string expected;
};

// The elements named name, in page order.
std::vector<xmlNode*> elementsNamed(const HtmlDocument& document, std::string_view name) {
    std::vector<xmlNode*> found;
    // Giving nextElement the root as its bound keeps the walk inside the document, and the order
    // it visits is page order.
    for (xmlNode* e = document.root(); e; e = nextElement(e, document.root()))
        if (elementName(e) == name) found.push_back(e);
    return found;
}

std::string paragraphText(std::string_view text) {
    const HtmlDocument document("<body><p>" + std::string(text) + "</p>");
    const auto paragraphs = elementsNamed(document, "p");
    // Any other count of paragraphs gives a marker string, so a page that parses unexpectedly
    // fails the comparison instead of indexing out of range.
    return paragraphs.size() == 1 ? textContent(paragraphs[0]) : "(no paragraph)";
}

std::string titleAttribute(std::string_view value) {
    // The value goes between double quotes, so a case holding a double quote would end the
    // attribute early.
    const HtmlDocument document("<body><a title=\"" + std::string(value) + "\">x</a>");
    const auto anchors = elementsNamed(document, "a");
    return anchors.size() == 1 ? attributeValue(anchors[0], "title") : "(no anchor)";
}

// How the tree reads each of written, as a paragraph's text and as its
// title, all in one page.
struct TreeReading {
    std::string text;
    std::string title;
};

std::vector<TreeReading> readInTree(const std::vector<std::string>& written) {
    std::string page = "<body>";
    // Each text is written twice, as the title and as the content, one paragraph each, so reading
    // i belongs to written i; a text that breaks the paragraph shows up in the caller's size
    // check.
    for (const std::string& text : written) page += "<p title=\"" + text + "\">" + text + "</p>";
    const HtmlDocument document(page);
    std::vector<TreeReading> readings;
    for (const xmlNode* paragraph : elementsNamed(document, "p"))
        readings.push_back({textContent(paragraph), attributeValue(paragraph, "title")});
    return readings;
}

// The fast way past the pages that need no respelling rests on this: each
// name marked as known before HTML5 is one libxml2 decodes, to the same
// character.
TEST(ReferenceRespelling, TheParserKnowsTheNamesKnownBeforeHtml5) {
    std::size_t known = 0;
    for (const NamedReference& entry : namedReferences()) {
        if (!entry.knownBeforeHtml5) continue;
        ++known;
        SCOPED_TRACE(std::string(entry.name));
        // Table names carry their ";" while htmlEntityLookup takes the bare name, so the last
        // character is cut off below.
        ASSERT_EQ(entry.name.back(), ';');
        const std::string name(entry.name.substr(0, entry.name.size() - 1));
        const htmlEntityDesc* parserEntry =
            htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.c_str()));
        ASSERT_NE(parserEntry, nullptr);
        EXPECT_EQ(parserEntry->value, entry.first);
        // A zero second means the name stands for one character, so comparing the first alone is
        // enough.
        EXPECT_EQ(entry.second, 0u);
    }
    // Counting the marked names makes the test fail if the flag were lost from the table and the
    // loop checked nothing.
    EXPECT_GT(known, 250u);
}

TEST(ReferenceRespelling, APageThePaserReadsRightComesBackItself) {
    const std::string pages[] = {
        "",
        "<p>no reference</p>",
        "<p>Caf&eacute; &amp; &euro; &#8364; &#x20AC; &nbsp;&hellip;&apos;</p>",
        "<a href=\"?a=1&amp;b=2&lang=en\">R&D &&  &bogus; &#129;</a>",
    };
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        std::string copy;
        // Compares addresses, not text: a page needing no change must come back as the input's own
        // buffer, not as a copy held in copy.
        EXPECT_EQ(respellReferences(page, copy).data(), page.data());
    }
}

TEST(ReferenceRespelling, RespellsWhatTheParserReadsOtherwiseAndNothingElse) {
    // Each output spells out what HTML reads: "&#128;" becomes "&#8364;" because HTML reads 128 as
    // the euro sign, "&notit;" becomes "&#172;it;" as HTML reads only the "not" prefix, and a bare
    // "&#;" becomes "&amp;#;" so it stays literal text.
    const Case cases[] = {
        {"a&hairsp;b&euro c", "a&#8202;b&euro c"},
        {"&#128;&#0;&#xD800;&#65", "&#8364;&#65533;&#65533;&#65;"},
        {"&notit; &copy2 &amp;eacute; &AMP;", "&#172;it; &#169;2 &amp;eacute; &#38;"},
        {"&NotEqualTilde;&lang;", "&#8770;&#824;&#10216;"},
        {"x&#;y&#xZ;", "x&amp;#;y&amp;#xZ;"},
        // Characters the tree cannot hold go.
        {"a&#1;b&#12;c&#xFFFF;d", "abcd"},
        {"<a href=\"?a=1&copy=2&copy x\" title='&copy'>&copy</a>",
         "<a href=\"?a=1&copy=2&#169; x\" title='&#169;'>&#169;</a>"},
        {"<a href=?a&notin;&not=1&not>", "<a href=?a&notin;&not=1&#172;>"},
        {"<a b=&copyx c = \"&copy\">", "<a b=&copyx c = \"&#169;\">"},
        // Script, style, comments and the insides of tags stay as written.
        {"<script>a&&b&copy;&#128;</script>&#128;", "<script>a&&b&copy;&#128;</script>&#8364;"},
        {"<STYLE>&#128;</sTyLe>&#128;", "<STYLE>&#128;</sTyLe>&#8364;"},
        {"<script src=x/>&#128;</script>", "<script src=x/>&#128;</script>"},
        {"<script/>&#128;", "<script/>&#8364;"},
        {"<!-- &#128; -->&#128;<!x &#128;><?y &#128;?></z &#128;>",
         "<!-- &#128; -->&#8364;<!x &#128;><?y &#128;?></z &#128;>"},
        {"<a &#128;=&#128;>", "<a &#128;=&#8364;>"},
        {"3 <&#128; 4", "3 <&#8364; 4"},
        {"<p title=\"never closed &#128;", "<p title=\"never closed &#8364;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::string copy;
        EXPECT_EQ(respellReferences(c.input, copy), c.expected);
    }
}

// Each reference must not send a search through the rest of the page: on
// these pages that would be some hundred thousand reads of megabytes.
TEST(ReferenceRespelling, PagesFullOfReferencesAndNoTagOrQuoteAfterThemTakeOnePass) {
    // 400000 references, each "&copy" becoming "&#169;", with nothing after them to end a tag or a
    // quoted value.
    std::string references;
    for (int i = 0; i < 400000; ++i) references += "&copy";
    std::string expected;
    for (int i = 0; i < 400000; ++i) expected += "&#169;";
    // Text, double-quoted, single-quoted and unquoted attribute values each end a reference
    // differently, so each is tried.
    for (const std::string_view start : {"<p>", "<p title=\"", "<p title='", "<p title="}) {
        SCOPED_TRACE(start);
        std::string copy;
        EXPECT_EQ(respellReferences(std::string(start) + references, copy),
                  std::string(start) + expected);
    }
}

TEST(HtmlDocumentReferences, TextReadsThemAsHtml) {
    // Worked cases: "&copy2024" reads "©2024" in text, and "&#65x" reads "Ax" because the number
    // ends at the first character that is not a digit.
    const Case cases[] = {
        {"caf&eacute;", "café"},
        {"&euro; &ndash; &hellip;", "€ – …"},
        {"a&nbsp;b", "a\u00A0b"},
        {"caf&eacute &copy2024 &notit;", "café ©2024 ¬it;"},
        {"&euro &ndash x &bogus;", "&euro &ndash x &bogus;"},
        {"&AMP;&lang;&NotEqualTilde;", "&⟨\u2242\u0338"},
        {"&#127;|&#128;|&#159;|&#129;", "\x7F|€|Ÿ|\u0081"},
        {"&#2047;|&#2048;", "\u07FF|\u0800"},
        {"&#65535;|&#65536;|&#x10FFFF;", "|\U00010000|\U0010FFFF"},
        {"&#0;|&#xD800;|&#x110000;|&#99999999999;",
         kReplacement + "|" + kReplacement + "|" + kReplacement + "|" + kReplacement},
        {"&#65x&#x42|&#;&#x;", "AxB|&#;&#x;"},
        {"&amp;eacute; &amp;#128; &amp;amp;", "&eacute; &#128; &amp;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(paragraphText(c.input), c.expected);
    }
}

TEST(HtmlDocumentReferences, AttributeValuesReadThemAsHtml) {
    // In an attribute a name without ";" followed by "=" or a letter or digit stays as written, as
    // "&copy=2" and "&copyx" show, while "&copy x" and a final "&copy" decode.
    const Case cases[] = {
        {"caf&eacute; &euro; &ndash; &#128;", "café € – €"},
        {"?a=1&copy=2&copyx&copy2", "?a=1&copy=2&copyx&copy2"},
        {"?a&copy x&copy", "?a© x©"},
        {"?a&notit;&notin;", "?a&notit;∉"},
        {"?a=1&amp;copy=2", "?a=1&copy=2"},
        // The parser would drop all that follows these.
        {"a&#0;b&#xD800;c&#;d", "a" + kReplacement + "b" + kReplacement + "c&#;d"},
        {"a&#1;b", "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(titleAttribute(c.input), c.expected);
    }
}

// Every name of HTML's table, with and without ";" and with a letter
// after it, reads in the tree as decodeReferences reads it.
TEST(HtmlDocumentReferences, EveryNameReadsInTheTreeAsDecodeReferencesReadsIt) {
    std::vector<std::string> written;
    for (const NamedReference& entry : namedReferences()) {
        std::string reference = "&";
        reference += entry.name;
        written.push_back(reference);
        // Two entries a name, so the readings line up with written two by two.
        written.push_back(reference + "x");
    }
    const std::vector<TreeReading> readings = readInTree(written);
    ASSERT_EQ(readings.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(written[i]);
        EXPECT_EQ(readings[i].text, decodeReferences(written[i]));
        // The title is compared with the attribute-value reading, which differs from the text
        // reading for a name without ";" followed by "=" or a letter or digit.
        EXPECT_EQ(readings[i].title, decodeReferences(written[i], ReferencePlace::attributeValue));
    }
}

// The characters XML 1.0 allows in a document: tab, LF, CR and the ranges that leave out
// surrogates, 0xFFFE and 0xFFFF.
bool treeHolds(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
}

// Numbers across the ranges that matter, in decimal and hex, with and
// without ";": the tree holds readReference's character, or nothing for
// the few characters XML has no place for.
TEST(HtmlDocumentReferences, EveryNumberReadsInTheTreeAsReadReferenceReadsIt) {
    std::vector<std::uint32_t> numbers;
    // All numbers below 0x900 cover the C0 controls, 128 to 159 which HTML remaps, and the step
    // from two to three UTF-8 bytes at 0x800.
    for (std::uint32_t n = 0; n < 0x900; ++n) numbers.push_back(n);
    for (std::uint32_t n :
         {0xD7FFu, 0xD800u, 0xDBFFu, 0xDC00u, 0xDFFFu, 0xE000u, 0xFDD0u, 0xFFFDu, 0xFFFEu, 0xFFFFu,
          0x10000u, 0x1FFFFu, 0x10FFFFu, 0x110000u, 0xFFFFFFFFu})
        numbers.push_back(n);
    std::vector<std::string> written;
    for (const std::uint32_t n : numbers) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(n));
        written.push_back("&#" + std::to_string(n) + ";");
        // Decimal ends at ";", hex at a space; the space is not part of the reference, so it must
        // come through in the tree as well.
        written.push_back("&#x" + std::string(hex) + " ");
    }
    const std::vector<TreeReading> readings = readInTree(written);
    ASSERT_EQ(readings.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(written[i]);
        const CharacterReference reference = readReference(written[i], 0);
        std::string expected;
        if (treeHolds(reference.first)) appendUtf8(expected, reference.first);
        // For "&#x41 " the reference is 5 characters long, so the expected reading is "A" followed
        // by the leftover " ".
        expected += written[i].substr(reference.length);
        EXPECT_EQ(readings[i].text, expected);
        EXPECT_EQ(readings[i].title, expected);
        // Catches a surrogate or an out-of-range number turning up in the tree as bytes.
        EXPECT_TRUE(isValidUtf8(readings[i].text));
    }
}

TEST(HtmlDocumentReferences, ScriptStyleAndCommentsKeepThemAsWritten) {
    const HtmlDocument document(
        "<head><script type=\"application/ld+json\">{\"a\": \"&euro &copy; &#128;\"}</script>"
        "<style>a::after { content: '&copy' }</style></head>"
        "<body><!-- &copy --><p>&copy &#128;</p></body>");
    const auto scripts = elementsNamed(document, "script");
    const auto styles = elementsNamed(document, "style");
    const auto paragraphs = elementsNamed(document, "p");
    ASSERT_EQ(scripts.size(), 1u);
    ASSERT_EQ(styles.size(), 1u);
    ASSERT_EQ(paragraphs.size(), 1u);
    EXPECT_EQ(textContent(scripts[0]), "{\"a\": \"&euro &copy; &#128;\"}");
    EXPECT_EQ(textContent(styles[0]), "a::after { content: '&copy' }");
    EXPECT_EQ(textContent(paragraphs[0]), "© €");
    // The comment is the paragraph's previous sibling because both sit in the body with nothing
    // between them.
    const xmlNode* comment = paragraphs[0]->prev;
    ASSERT_NE(comment, nullptr);
    ASSERT_EQ(comment->type, XML_COMMENT_NODE);
    EXPECT_STREQ(reinterpret_cast<const char*>(comment->content), " &copy ");
}

}  // namespace
}  // namespace bm
