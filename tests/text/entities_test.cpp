/*
 * Tests the named-reference table and the HTML character-reference decoder. It covers named and
 * numeric forms, legacy names without a semicolon, the attribute-value rule, the windows-1252
 * remapping of 128–159, and invalid code points. It also checks what readReference reports about a
 * single reference.
 */
#include "text/entities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "text/charset.h"
#include "text/named_references.h"

namespace bm {
namespace {

struct ReferenceCase {
    std::string input;
    std::string expected;
};

// Besides matching the expected text, every decoded result must be valid UTF-8. Cases are decoded
// as text unless a place is given.
void expectReferencesDecoded(const std::vector<ReferenceCase>& cases,
                             ReferencePlace place = ReferencePlace::text) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string decoded = decodeReferences(c.input, place);
        EXPECT_EQ(decoded, c.expected);
        EXPECT_TRUE(isValidUtf8(decoded));
    }
}

// The table must be sorted by name and free of duplicates, and looking up each entry must return a
// pointer to that very entry. The counts of 2231 entries and 106 semicolon-less names are what the
// test expects.
TEST(NamedReferences, TheTableIsHtmlsWholeListSortedForBinarySearch) {
    const auto table = namedReferences();
    EXPECT_EQ(table.size(), 2231u);
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                               [](const auto& a, const auto& b) { return a.name < b.name; }));
    EXPECT_EQ(std::adjacent_find(table.begin(), table.end(),
                                 [](const auto& a, const auto& b) { return a.name == b.name; }),
              table.end());
    std::size_t legacy = 0;
    for (const NamedReference& entry : table) {
        SCOPED_TRACE(std::string(entry.name));
        EXPECT_EQ(findNamedReference(entry.name), &entry);
        // Names ending in ";" are complete; the rest are legacy forms.
        if (entry.name.back() == ';') continue;
        ++legacy;
        // The longest-match search tries names of up to six letters.
        EXPECT_LE(entry.name.size(), 6u);
        // Each legacy name must have a ";" twin with the same first code point.
        const NamedReference* full = findNamedReference(std::string(entry.name) + ";");
        ASSERT_NE(full, nullptr);
        EXPECT_EQ(full->first, entry.first);
    }
    EXPECT_EQ(legacy, 106u);
    // Lookup matches whole names only, so a trailing "x" after "eacute;" finds nothing.
    EXPECT_EQ(findNamedReference("eacute;x"), nullptr);
    EXPECT_EQ(findNamedReference(""), nullptr);
    EXPECT_EQ(findNamedReference("zzzz;"), nullptr);
}

// Names are case-sensitive: "&Euro;" is unknown and stays. "&eacute-x;" still decodes, because
// eacute is a legacy name that needs no ";".
TEST(DecodeReference, NamesOfHtmlsWholeTable) {
    expectReferencesDecoded({
        {"caf&eacute;", "café"},
        {"&euro;", "€"},
        {"a&ndash;b&mdash;c", "a–b—c"},
        {"wait&hellip;", "wait…"},
        {"a&nbsp;b", "a\u00A0b"},
        {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"&Eacute;&eacute;", "Éé"},
        {"&AMP;&COPY;", "&©"},
        {"&lang;&rang;", "⟨⟩"},
        {"&NotEqualTilde;", "\u2242\u0338"},
        {"&CounterClockwiseContourIntegral;", "∳"},
        {"&bogus; &Euro; &eacute-x;", "&bogus; &Euro; é-x;"},
        {"&;&#;&", "&;&#;&"},
        // What "&amp;" gives is text, never read again.
        {"&amp;eacute; &amp;amp;", "&eacute; &amp;"},
    });
}

// For example, "&notit;" is no name, so the longest legacy prefix "not" is taken and "it;" stays
// text. "&ltimesx" gives "<imesx" because ltimes needs its ";" and only lt may go without one.
TEST(DecodeReference, LegacyNamesWithoutSemicolonTakeTheLongestMatch) {
    expectReferencesDecoded({
        {"caf&eacute", "café"},
        {"&copy 2024", "© 2024"},
        {"&copy2024", "©2024"},
        {"&notit;", "¬it;"},
        {"&notin;", "∉"},
        {"&ampx &amp", "&x &"},
        {"&frac34s", "¾s"},
        {"&AMP", "&"},
        // Only the 106 legacy names may go without ";".
        {"&euro &hellip &ndash", "&euro &hellip &ndash"},
        {"&ltimes;", "⋉"},
        {"&ltimesx", "<imesx"},
    });
}

// Inside an attribute, a legacy name with no ";" stays text before a letter, digit or "=". With
// ";", or before a space, it decodes, and numeric references decode either way.
TEST(DecodeReference, InAnAttributeValueALegacyNameBeforeALetterDigitOrEqualsStaysText) {
    expectReferencesDecoded(
        {
            {"?a=1&copy=2", "?a=1&copy=2"},
            {"?a=1&copyx", "?a=1&copyx"},
            {"?a=1&copy2", "?a=1&copy2"},
            {"?a=1&notit;", "?a=1&notit;"},
            {"?a&copy x", "?a© x"},
            {"?a&copy;=2", "?a©=2"},
            {"?a&not;b", "?a¬b"},
            {"?a&amp;b&#38;c", "?a&b&c"},
            {"&#169x &#x41=", "©x A="},
        },
        ReferencePlace::attributeValue);
}

// The cases sit at the code points where the UTF-8 encoding length changes from one to four bytes.
TEST(DecodeReference, NumbersGiveTheirCharacterInValidUtf8) {
    expectReferencesDecoded({
        // The boundaries of UTF-8's lengths.
        {"&#127;", "\x7F"},
        {"&#2047;", "\u07FF"},
        {"&#2048;", "\u0800"},
        {"&#65535;", "\xEF\xBF\xBF"},
        {"&#65536;", "\U00010000"},
        {"&#x10FFFF;", "\U0010FFFF"},
        {"&#65;&#x42;&#X43;&#0068;", "ABCD"},
        {"&#x1F600;", "😀"},
        // The ";" may be left out.
        {"&#65x &#x41g; &#233", "Ax Ag; é"},
        {"&#;&#x;&#xG;&#-1;", "&#;&#x;&#xG;&#-1;"},
    });
}

// 128 to 159 map to windows-1252 characters, except the five positions that set leaves unused,
// which stay as the code point itself.
TEST(DecodeReference, NumbersFrom128To159AreWindows1252) {
    expectReferencesDecoded({
        {"&#128;", "€"},
        {"&#x80;", "€"},
        {"&#130;&#133;&#145;&#146;&#147;&#148;", "‚…‘’“”"},
        {"&#150;&#151;&#153;", "–—™"},
        {"&#159;", "Ÿ"},
        // Unused by windows-1252: the code point itself.
        {"&#129;&#x8D;&#x8F;&#x90;&#x9D;", "\u0081\u008D\u008F\u0090\u009D"},
        {"&#127;&#160;", "\x7F\u00A0"},
    });
}

// Zero, surrogates, values past U+10FFFF and digit strings too long for any integer all give
// U+FFFD. The code points just outside the surrogate range stay unchanged.
TEST(DecodeReference, ZeroSurrogatesAndValuesPastTheLastCodePointGiveReplacementCharacters) {
    expectReferencesDecoded({
        {"a&#0;b", "a\uFFFDb"},
        {"a&#xD800;b&#xDFFF;c", "a\uFFFDb\uFFFDc"},
        {"a&#xD7FF;b&#xE000;c", "a\uD7FFb\uE000c"},
        {"a&#x110000;b", "a\uFFFDb"},
        {"a&#99999999999999999999999;b", "a\uFFFDb"},
        {"a&#xFFFFFFFFFFFFFFFFFFFFFFFF;b", "a\uFFFDb"},
    });
}

TEST(ReadReference, TellsHowTheReferenceIsWritten) {
    struct Expected {
        std::string text;
        std::size_t length;
        bool terminated;
        bool remapped;
        bool knownBeforeHtml5;
    };
    // An unknown name gives length 0. remapped is set for &#128; and &#0;, whose output differs
    // from the number written.
    const Expected cases[] = {
        {"&amp;", 5, true, false, true},   {"&apos;", 6, true, false, true},
        {"&amp", 4, false, false, false},  {"&euro;", 6, true, false, true},
        {"&lang;", 6, true, false, false}, {"&hairsp;", 8, true, false, false},
        {"&#65;", 5, true, false, false},  {"&#65", 4, false, false, false},
        {"&#128;", 6, true, true, false},  {"&#129;", 6, true, false, false},
        {"&#0;", 4, true, true, false},    {"&bogus;", 0, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CharacterReference reference = readReference(c.text, 0);
        EXPECT_EQ(reference.length, c.length);
        EXPECT_EQ(reference.terminated, c.terminated);
        EXPECT_EQ(reference.remapped, c.remapped);
        EXPECT_EQ(reference.knownBeforeHtml5, c.knownBeforeHtml5);
    }
}

}  // namespace
}  // namespace bm
