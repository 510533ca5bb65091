// The article text of a page: what stays (the story's paragraphs, in the
// book's form) and what goes (menus, related stories, sharing, comments),
// pages without an article, and trees no page should give but some do.
#include "article/article.h"

#include <gtest/gtest.h>

#include <libxml/tree.h>

#include <cstdint>
#include <string>
#include <vector>

#include "html/html_document.h"
#include "story_pages.h"
#include "text/charset.h"

namespace bm {
namespace {

// Story paragraphs 1 to the given count, in order.
std::string story(int paragraphs) {
    return storyParagraphs(1, paragraphs);
}

// Unlike the structure tests' page, there is no head fragment and no lang attribute.
std::string page(const std::string& body) {
    return "<!DOCTYPE html><html><head><title>Bridge to close | Town News</title></head><body>" +
           body + "</body></html>";
}

// leftOut lists substrings that must not appear anywhere in the article text.
struct LeftOutCase {
    const char* name;
    std::string body;
    std::vector<std::string> leftOut;
};

class ArticleChromeTest : public testing::TestWithParam<LeftOutCase> {};

// Every case must keep paragraphs 1 and 6, so each body has to carry six story paragraphs.
TEST_P(ArticleChromeTest, KeepsTheStoryAndLeavesTheChromeOut) {
    const std::string text = articleTextOf(page(GetParam().body));
    EXPECT_NE(text.find("council met on day 1 "), std::string::npos) << text;
    EXPECT_NE(text.find("council met on day 6 "), std::string::npos) << text;
    for (const std::string& chrome : GetParam().leftOut)
        EXPECT_EQ(text.find(chrome), std::string::npos) << chrome << "\n" << text;
}

// Four short links. The navigation case also places this menu unlabelled inside the story div, not
// only in nav.
const std::string kMenu =
    "<ul><li><a href='/'>Home</a></li><li><a href='/world'>World news</a></li>"
    "<li><a href='/sport'>Sport</a></li><li><a href='/culture'>Culture and arts</a></li></ul>";

// Teasers whose summaries are full sentences, so length alone does not set them apart from story
// paragraphs.
const std::string kRelated =
    "<div class='more-box'><h3>Elsewhere</h3><ul>"
    "<li><h4><a href='/a'>Mayor opens the new library</a></h4><p>The library has ten "
    "thousand books, a café and a room for children.</p></li>"
    "<li><h4><a href='/b'>Floods reach the lower town</a></h4><p>Shops in the lower town "
    "were closed on Monday as water rose.</p></li>"
    "<li><h4><a href='/c'>School wins the chess cup</a></h4><p>Pupils beat eleven other "
    "schools to win the regional cup.</p></li></ul></div>";

// story(6).substr(story(3).size()) leaves paragraphs 4 to 6, because story(6) begins with
// story(3); the chrome placed between the two parts must still go.
INSTANTIATE_TEST_SUITE_P(
    Pages, ArticleChromeTest,
    testing::Values(
        // A menu, whether the page names it or not.
        LeftOutCase{"navigation",
                    "<nav>" + kMenu + "</nav><div class='main'>" + story(3) + kMenu +
                        story(6).substr(story(3).size()) + "</div>",
                    {"Home", "World news", "Culture and arts"}},
        // Teasers of other stories, in a box whose name says nothing.
        LeftOutCase{"related stories",
                    "<div class='wrap'>" + story(6) + kRelated + "</div>",
                    {"Elsewhere", "library", "Floods", "chess"}},
        // Sharing buttons and a sign-up box inside the story, long comments
        // under it.
        LeftOutCase{
            "sharing and comments",
            "<article><div class='share-tools'><a href='/fb'>Share on Facebook</a>"
            "<a href='/tw'>Tweet</a></div>" +
                story(3) +
                "<div class='newsletter-signup'><p>Get our daily newsletter, "
                "every morning, free of charge.</p></div>" +
                story(6).substr(story(3).size()) +
                "</article><section id='comments'><h3>42 comments</h3>"
                "<div class='comment'><p>I have crossed that bridge every day for "
                "thirty years, and I never once saw it repaired properly.</p></div>"
                "<div class='comment'><p>A ferry, really? The council should have "
                "thought about this a decade ago, before the cracks appeared.</p>"
                "</div></section>",
            {"Facebook", "Tweet", "newsletter", "42 comments", "thirty years", "ferry, really"}}),
    [](const testing::TestParamInfo<LeftOutCase>& info) {
        // Test parameter names may not contain spaces, so each space becomes an underscore.
        std::string name;
        for (const char c : std::string(info.param.name)) name += c == ' ' ? '_' : c;
        return name;
    });

TEST(ArticleTextTest, WritesParagraphsAndLineBreaksInTheBookForm) {
    // Traced against the expected text: the h1 repeating the title is dropped, runs of whitespace
    // collapse to one space, &amp; is decoded, a single br gives '\r' and a double br starts a
    // paragraph, list items, the quote and table rows become paragraphs, cells are joined by a
    // space, and the pre keeps its indent. The div's text, its inner div and the tail after it
    // become three paragraphs.
    const std::string text =
        articleTextOf(page("<article><h1>Bridge to close</h1><h2>The  plan</h2>"
                           "<p>Works   start\n in spring &amp; end in <em>June</em>.</p>"
                           "<p>Line one<br>line two<br><br>new paragraph</p>"
                           "<ul><li>First item</li><li>Second <b>item</b></li></ul>"
                           "<blockquote>A quote.</blockquote>"
                           "<table><tr><td>Cell 1</td><td>Cell 2</td></tr></table>"
                           "<pre>if (a)\n    b();\n</pre>"
                           "<div>Closing text run<div>inner block</div>tail</div></article>"));
    // The heading that repeats the page's title goes: the book shows it.
    EXPECT_EQ(text,
              "The plan\r\rWorks start in spring & end in June.\r\rLine one\rline two\r\r"
              "new paragraph\r\rFirst item\r\rSecond item\r\rA quote.\r\rCell 1 Cell 2\r\r"
              "if (a)\r    b();\r\rClosing text run\r\rinner block\r\rtail");
}

// Inserts articleBody into the JSON string unescaped, so callers write JSON escapes themselves;
// "\\n" in C++ becomes \n in the JSON.
std::string linkedData(const std::string& articleBody) {
    return "<script type=\"application/ld+json\">{\"@context\":\"https://schema.org\","
           "\"@type\":\"NewsArticle\",\"headline\":\"Bridge to close\",\"articleBody\":\"" +
           articleBody + "\"}</script>";
}

// Builds a paragraph per count, each longer than a story paragraph, so that the filler outweighs a
// four-paragraph story.
std::string otherProse(int paragraphs) {
    std::string text;
    for (int i = 1; i <= paragraphs; ++i)
        text += "<p>Letter " + std::to_string(i) +
                ": the writer remembers the summer fair, the brass band, the long queue for "
                "ice cream and the rain that came at four and sent everyone home.</p>";
    return text;
}

TEST(ArticleTextTest, FindsTheArticleItsLinkedDataStates) {
    std::string body;
    for (int i = 1; i <= 4; ++i) {
        std::string paragraph = storyParagraph(i);
        // Cuts 3 characters from the front and 5 from the back of each paragraph's markup, and
        // joins the pieces with a JSON newline escape.
        body += paragraph.substr(3, paragraph.size() - 3 - 5) + "\\n";
    }
    // More prose than the story beside it, named like nothing in particular.
    const std::string text =
        articleTextOf(page(linkedData(body) + "<div class='a'>" + story(4) +
                           "</div><div class='b'>" + otherProse(12) + "</div>"));
    // The div whose text matches the linked data's articleBody is chosen over the longer div b.
    EXPECT_NE(text.find("council met on day 4 "), std::string::npos) << text;
    EXPECT_EQ(text.find("Letter"), std::string::npos) << text;
}

TEST(ArticleTextTest, TakesTheTextFromLinkedDataWhenThePageShowsNone) {
    const std::string text =
        articleTextOf(page(linkedData("First paragraph of the story, it&#039;s long enough.\\n"
                                      "Second paragraph \\u2014 with a dash.") +
                           "<div id='app'>Loading…</div>"));
    EXPECT_EQ(text,
              "First paragraph of the story, it's long enough.\r\r"
              "Second paragraph \u2014 with a dash.");
}

TEST(ArticleTextTest, FindsTheArticleOfAPageThatLeavesOutItsBody) {
    // No <head> or <body> written: a browser starts the body at <article>,
    // which an HTML 4 parser would leave in the head.
    const std::string text =
        articleTextOf("<title>Bridge</title><article>" + story(2) + "</article>");
    // Both paragraphs inside the article are found even though the markup has no body tag.
    EXPECT_NE(text.find("The council met on day 1"), std::string::npos) << text;
    EXPECT_NE(text.find("The council met on day 2"), std::string::npos) << text;
}

TEST(ArticleTextTest, GivesNothingForAPageWithoutAnArticle) {
    // Headlines, some with a line of blurb, and a word about the site.
    std::string index = "<div class='front'>";
    // Forty headline links, half of them with a blurb, plus a menu and a line about the site: much
    // short text and no story.
    for (int i = 0; i < 40; ++i) {
        index += "<div class='item'><a href='/n/" + std::to_string(i) + "'>Headline number " +
                 std::to_string(i) + " of the day</a>";
        if (i % 2 == 0) index += "<p>What happened, in a few words.</p>";
        index += "</div>";
    }
    index += "</div>" + kMenu + "<p>Town News, since 1952, is written by volunteers.</p>";
    // Such a page gives an empty string, as do an empty body, an empty input and a page of only
    // script and style.
    EXPECT_EQ(articleTextOf(page(index)), "");
    EXPECT_EQ(articleTextOf(page("")), "");
    EXPECT_EQ(articleTextOf(""), "");
    EXPECT_EQ(articleTextOf(page("<script>var story = 'not text';</script><style>p{}</style>")),
              "");
}

TEST(ArticleTextTest, GivesNothingForBinaryGarbage) {
    std::string bytes = "\xFF\xD8\xFF\xE0";
    // A fixed seed makes every run produce the same bytes, which follow four fixed leading bytes.
    std::uint32_t state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1664525u + 1013904223u;
        // Each byte is taken from the top 8 bits of the state.
        bytes += static_cast<char>(state >> 24);
    }
    // The bytes go through decodeToUtf8 with default options before extraction, and no article may
    // come of them.
    EXPECT_EQ(articleTextOf(decodeToUtf8(bytes, {})), "");
}

TEST(ArticleTextTest, ReadsATreeOfAHundredThousandLevels) {
    // The parser caps nesting; code that adds nodes does not. Build the
    // chain through the tree API so the extractor meets it as it is.
    HtmlDocument document(page("<div id='top'></div>" + story(3)));
    // Walks the root element's children to find body.
    xmlNode* body = document.root()->children;
    while (body && elementName(body) != "body") body = body->next;
    ASSERT_NE(body, nullptr);
    // The chain starts at body's first child, the div with id top, before the story paragraphs.
    xmlNode* deepest = body->children;
    // Each new div is a child of the one before it, building a chain 100000 levels deep.
    for (int level = 0; level < 100000; ++level)
        deepest = xmlNewChild(deepest, nullptr, reinterpret_cast<const xmlChar*>("div"), nullptr);
    xmlNodeAddContent(deepest, reinterpret_cast<const xmlChar*>("Down here, at last, a word."));
    // Extracts with an empty page address; the story beside the chain must still be found.
    const std::string text = articlePlainText(extractArticle(document, ""));
    EXPECT_NE(text.find("council met on day 3 "), std::string::npos);
}

TEST(ArticleTextTest, ReadsAPageOfAHundredThousandUnclosedElements) {
    // The story comes first, so its last paragraph must survive the 300000 unclosed tags that
    // follow it.
    std::string markup = story(6);
    for (int level = 0; level < 100000; ++level) markup += "<div><span><b>";
    markup += "deep text";
    EXPECT_NE(articleTextOf(page(markup)).find("council met on day 6 "), std::string::npos);
}

TEST(ArticleTextTest, ReadsAHugePage) {
    std::string markup = "<div class='story'>";
    // Sixty thousand paragraphs; only the first and the last are checked.
    const int paragraphs = 60000;  // about 16 MB
    markup += story(paragraphs);
    markup += "</div>";
    const std::string text = articleTextOf(page(markup));
    EXPECT_NE(text.find("council met on day 1 "), std::string::npos);
    // The last paragraph's number is built with a trailing space, so it cannot match a longer
    // number.
    EXPECT_NE(text.find("council met on day " + std::to_string(paragraphs) + " "),
              std::string::npos);
}

}  // namespace
}  // namespace bm
