// Character references read alike on every road a page takes to the book:
// the marked part of a page (stripped of tags), and the tree of any other
// page (its title, its article text, its links).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "article/article.h"
#include "harvest/link_harvest.h"
#include "harvest/page_text.h"
#include "html/html_document.h"
#include "text/charset.h"

namespace bm {
namespace {

// written is the text as it stands in the page, and expected is what every reading must decode it
// to.
struct Case {
    std::string written;
    std::string expected;
    // The article text spaces words with blanks only; empty: as expected.
    std::string expectedInArticle;
};

// The cases cover named references with and without ";", numbers 128-159 read as Windows-1252
// (&#128; gives €), and UTF-8 length edges at 0x7FF, 0x800 and 0x10000. They also cover a known
// name followed by more letters (&notit; gives ¬it;), a name giving two code points, escaped
// ampersands, an unknown name and &euro without ";" kept as written, and invalid code points
// turned into U+FFFD.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"caf&eacute;", "café", ""},
        {"&euro;5", "€5", ""},
        {"a &ndash; b", "a – b", ""},
        {"wait&hellip;", "wait…", ""},
        {"a&nbsp;b", "a\u00A0b", "a b"},
        {"&#128;&#150;&#x93;q&#x94;", "€–“q”", ""},
        {"&#2047;&#2048;&#65536;", "\u07FF\u0800\U00010000", ""},
        {"caf&eacute &copy2024 &notit;", "café ©2024 ¬it;", ""},
        {"&AMP; &lang;x&rang; &NotEqualTilde;", "& ⟨x⟩ \u2242\u0338", ""},
        {"&amp;eacute; &amp;#128; &bogus; &euro", "&eacute; &#128; &bogus; &euro", ""},
        {"&#0;|&#xD800;|&#x110000;", "\uFFFD|\uFFFD|\uFFFD", ""},
    };
    return all;
}

TEST(CharacterReferences, MarkedPagesDecodeThem) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.written);
        // The brackets show that no character is lost or added at either edge of the decoded text.
        const std::string body =
            pageBody("<html><!-- TextStart -->[" + c.written + "]<!-- TextEnd --></html>");
        EXPECT_EQ(body, "[" + c.expected + "]");
        EXPECT_TRUE(isValidUtf8(body));
    }
}

TEST(CharacterReferences, TitlesDecodeThem) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(pageTitle("<title>[" + c.written + "]</title>"), "[" + c.expected + "]");
    }
}

std::string articlePage(const std::string& written) {
    std::string page = "<!DOCTYPE html><html><head><title>Bridge</title></head><body><article>";
    // Four repeated paragraphs of ordinary prose come before the tested sentence, so it sits
    // inside a body of article text rather than alone.
    for (int i = 1; i <= 4; ++i) {
        page += "<p>The council met on day " + std::to_string(i) +
                " and agreed, after a long debate, to repair the old bridge over the river. "
                "Residents said the works would close the road for several weeks.</p>";
    }
    page += "<p>The mayor wrote [" + written + "] on the notice by the bridge.</p>";
    return page + "</article></body></html>";
}

TEST(CharacterReferences, ArticleTextDecodesThem) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.written);
        HtmlDocument document(articlePage(c.written));
        const std::string text = articlePlainText(extractArticle(document, "http://news.example/"));
        // Only the no-break space case differs: the article text gives a plain space where the
        // other readings keep U+00A0.
        const std::string& expected =
            c.expectedInArticle.empty() ? c.expected : c.expectedInArticle;
        // The text is searched rather than compared because it also holds the filler paragraphs.
        EXPECT_NE(text.find("[" + expected + "]"), std::string::npos) << text;
    }
}

TEST(CharacterReferences, LinkAddressesDecodeThemAsAttributeValues) {
    const std::string base = "http://news.example/d/";
    // In an address, a named reference without ";" followed by "=" or a letter stays as written
    // (&copy=2, &copyx, &notit;). Other references decode, and any non-ASCII result is
    // percent-encoded as UTF-8.
    const Case links[] = {
        {"s.php?a=1&copy=2&lang=en&not=3", base + "s.php?a=1&copy=2&lang=en&not=3", ""},
        {"s.php?a=1&amp;copy=2", base + "s.php?a=1&copy=2", ""},
        {"s.php?a&notit;=1&copyx", base + "s.php?a&notit;=1&copyx", ""},
        {"s.php?q=caf&eacute;&euro;&#128;", base + "s.php?q=caf%C3%A9%E2%82%AC%E2%82%AC", ""},
        {"s.php?q=&copy&not;&AMP;", base + "s.php?q=%C2%A9%C2%AC&", ""},
        // The parser would cut the address at these.
        {"s.php?q=&#0;&#xD800;b", base + "s.php?q=%EF%BF%BD%EF%BF%BDb", ""},
    };
    for (const Case& c : links) {
        SCOPED_TRACE(c.written);
        // Each address appears twice, once quoted and once unquoted, yet one entry is expected, so
        // the repeat must be dropped.
        const std::string page =
            "<p><a href=\"" + c.written + "\">x</a> <a href=" + c.written + ">y</a>&hairsp;</p>";
        const std::vector<std::string> expected{c.expected};
        // The scan over the raw text and the parsed tree must each give that same single address.
        EXPECT_EQ(harvestLinks(page, base + "i.html", "discard"), expected);
        EXPECT_EQ(harvestLinks(HtmlDocument(page), base + "i.html", "discard"), expected);
    }
}

}  // namespace
}  // namespace bm
