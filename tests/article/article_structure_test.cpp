// The structure of an article read from small pages: figures, lists,
// tables, quotes and headings as blocks, the edges' bylines and dates in
// their fields, and the plain text the book gets from them.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "article/article.h"
#include "html/html_document.h"
#include "story_pages.h"

namespace bm {
namespace {

// Every page is read as if fetched from this address, so relative sources resolve against its
// directory; the srcset case builds its expected addresses from that directory.
constexpr const char* kPageAddress = "https://news.example/2026/12/13/bridge.html";

// Wraps a head fragment and a body fragment in a whole document with a fixed title and lang
// attribute. The lang gives article.language in the bylines case, and the title is what a repeated
// heading is compared with.
std::string page(const std::string& head, const std::string& body) {
    return "<!DOCTYPE html><html lang='en'><head><title>Bridge to close | Town News</title>" +
           head + "</head><body>" + body + "</body></html>";
}

// Parses the markup and extracts the article at the fixed page address, so every case resolves
// against the same base unless the page sets its own.
Article read(const std::string& html) {
    HtmlDocument document(html);
    return extractArticle(document, kPageAddress);
}

// Flattens runs to text by adding each run's own text and then recursing into its children, so
// emphasis, links and code give only the text they wrap. Line breaks become '\n' here, not the
// '\r' of the book form, so results of this helper and of articlePlainText are never compared
// directly.
std::string plainOf(const Runs& runs) {
    std::string text;
    for (const Inline& run : runs) {
        if (run.kind == InlineKind::text) text += run.text;
        if (run.kind == InlineKind::lineBreak) text += '\n';
        text += plainOf(run.children());
    }
    return text;
}

// Collects pointers to the top-level blocks of one kind, in document order. Blocks nested in list
// items or quotes are not searched. The pointers are valid only while the article they point into
// lives.
std::vector<const Block*> blocksOf(const Article& article, BlockKind kind) {
    std::vector<const Block*> found;
    for (const Block& block : article.blocks)
        if (block.kind == kind) found.push_back(&block);
    return found;
}

// One page and the checks to run on what it yields; the name becomes the test's parameter name
// through the lambda at the end of the instantiation.
struct StructureCase {
    const char* name;
    std::string html;
    // Receives the extracted article and its articlePlainText, computed once by the shared test
    // body.
    std::function<void(const Article&, const std::string& plain)> check;
};

class ArticleStructureTest : public testing::TestWithParam<StructureCase> {};

// Each case goes through the same three stages: extract, check the story around the markup under
// test, run the case's own check, then round-trip the article through its byte form.
TEST_P(ArticleStructureTest, ReadsTheBlocks) {
    const Article article = read(GetParam().html);
    const std::string plain = articlePlainText(article);
    // Every case holds the story around what it tries.
    EXPECT_NE(plain.find("council met on day 1 "), std::string::npos) << plain;
    EXPECT_NE(plain.find("council met on day 4 "), std::string::npos) << plain;
    GetParam().check(article, plain);
    // And the spool form keeps all of it.
    const std::optional<Article> spooled = articleFromBytes(articleBytes(article));
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(spooled);
    EXPECT_EQ(articleJson(*spooled), articleJson(article));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ArticleStructureTest,
    testing::Values(
        StructureCase{
            "figure_with_caption_and_credit",
            page("", "<article>" + storyParagraphs(1, 2) +
                         "<figure><img src='/img/bridge.jpg' alt='The old bridge'>"
                         "<figcaption>The bridge in winter, before the works. "
                         "<span class='credit'>Photo: Ann Lee</span></figcaption></figure>" +
                         storyParagraphs(3, 4) + "</article>"),
            [](const Article& article, const std::string& plain) {
                // Exactly one figure block is expected from the figure element inside the article.
                const auto figures = blocksOf(article, BlockKind::figure);
                ASSERT_EQ(figures.size(), 1u);
                const Figure& figure = figures[0]->figure();
                // The src starts with '/', so it resolves against the host of the page address
                // rather than its directory.
                EXPECT_EQ(figure.image, "https://news.example/img/bridge.jpg");
                EXPECT_EQ(figure.alt, "The old bridge");
                EXPECT_EQ(plainOf(figure.caption), "The bridge in winter, before the works.");
                EXPECT_EQ(figure.credit, "Photo: Ann Lee");
                // Caption and credit live only in the figure's fields; neither appears in the
                // plain text.
                EXPECT_EQ(plain.find("in winter"), std::string::npos) << "no caption in prose";
                EXPECT_EQ(plain.find("Ann Lee"), std::string::npos) << "no credit in prose";
                // The head names no image, so the lead image here equals the figure's image.
                EXPECT_EQ(article.leadImage, "https://news.example/img/bridge.jpg");
            }},
        StructureCase{
            "lazy_images_srcset_and_picture",
            page("", "<article>" + storyParagraphs(1, 2) +
                         "<figure><img src='data:image/gif;base64,R0lGOD' "
                         "data-src='lazy.jpg'></figure>"
                         "<figure><img src='small.jpg' srcset='mid.jpg 640w, big.jpg 1280w, "
                         "tiny.jpg 320w'></figure>"
                         "<figure><img data-srcset='a.jpg 1x, a2.jpg 2x' src='blank.gif'></figure>"
                         "<figure><picture><source srcset='pic.webp 800w'>"
                         "<img src='data:image/png;base64,iVBOR'></picture></figure>"
                         "<p><img src='pixel.gif' width='1' height='1'></p>" +
                         storyParagraphs(3, 4) + "</article>"),
            [](const Article& article, const std::string&) {
                // Gathers the chosen image of each figure in order. The 1x1 image inside a
                // paragraph yields no figure, so four addresses are expected, not five.
                std::vector<std::string> images;
                for (const Block* figure : blocksOf(article, BlockKind::figure))
                    images.push_back(figure->figure().image);
                // Relative names without a leading '/' resolve against the page address's
                // directory.
                const std::string base = "https://news.example/2026/12/13/";
                // Expected choices traced case by case: data-src replaces the data: placeholder
                // src, the widest srcset entry wins (1280w over 640w and 320w, whatever their
                // order), the 2x density entry wins over 1x, and a picture's source replaces the
                // data: src of its img.
                EXPECT_EQ(images, (std::vector<std::string>{base + "lazy.jpg", base + "big.jpg",
                                                            base + "a2.jpg", base + "pic.webp"}));
            }},
        StructureCase{
            "nested_lists",
            page("", "<article>" + storyParagraphs(1, 2) +
                         "<ol><li>Close the road<ul><li>north side</li><li>south side</li></ul>"
                         "</li><li>Open the ferry</li></ol>" +
                         storyParagraphs(3, 4) + "</article>"),
            [](const Article& article, const std::string& plain) {
                // The nested ul stays inside the first item, so only one top-level list block is
                // found.
                const auto lists = blocksOf(article, BlockKind::list);
                ASSERT_EQ(lists.size(), 1u);
                const Block& list = *lists[0];
                EXPECT_TRUE(list.list().ordered);
                ASSERT_EQ(list.list().items.size(), 2u);
                // The first item holds two blocks: its own text as a paragraph, then the inner
                // list.
                ASSERT_EQ(list.list().items[0].blocks.size(), 2u);
                EXPECT_EQ(plainOf(list.list().items[0].blocks[0].runs), "Close the road");
                const Block& inner = list.list().items[0].blocks[1];
                EXPECT_EQ(inner.kind, BlockKind::list);
                EXPECT_FALSE(inner.list().ordered);
                ASSERT_EQ(inner.list().items.size(), 2u);
                EXPECT_EQ(plainOf(inner.list().items[1].blocks[0].runs), "south side");
                // In the plain text every item, nested or not, is its own paragraph, with "\r\r"
                // between them, in document order.
                EXPECT_NE(
                    plain.find("Close the road\r\rnorth side\r\rsouth side\r\rOpen the ferry"),
                    std::string::npos)
                    << plain;
            }},
        StructureCase{
            "table_with_header_cells",
            page("", "<article>" + storyParagraphs(1, 2) +
                         "<table><thead><tr><th>Week</th><th>Road</th></tr></thead>"
                         "<tbody><tr><td>1</td><td>closed</td></tr>"
                         "<tr><td>2</td><td>open at night</td></tr></tbody></table>" +
                         storyParagraphs(3, 4) + "</article>"),
            [](const Article& article, const std::string& plain) {
                // The thead row counts as a row, so the table has three rows: one header row and
                // two body rows.
                const auto tables = blocksOf(article, BlockKind::table);
                ASSERT_EQ(tables.size(), 1u);
                const auto& rows = tables[0]->table().rows;
                ASSERT_EQ(rows.size(), 3u);
                ASSERT_EQ(rows[0].cells.size(), 2u);
                // th cells set header and td cells leave it false; only the first cell of the
                // first two rows is checked.
                EXPECT_TRUE(rows[0].cells[0].header);
                EXPECT_FALSE(rows[1].cells[0].header);
                EXPECT_EQ(plainOf(rows[2].cells[1].runs), "open at night");
                // In the plain text the cells of a row are joined by one space and each row is its
                // own paragraph.
                EXPECT_NE(plain.find("Week Road\r\r1 closed\r\r2 open at night"), std::string::npos)
                    << plain;
            }},
        StructureCase{
            "quote_with_cite",
            page("", "<article>" + storyParagraphs(1, 2) +
                         "<blockquote cite='/interviews/mayor'><p>We will keep the town "
                         "moving.</p><footer>The mayor</footer></blockquote>" +
                         storyParagraphs(3, 4) + "</article>"),
            [](const Article& article, const std::string& plain) {
                // The footer is taken as the citation, not as a block, so the quote holds a single
                // paragraph block.
                const auto quotes = blocksOf(article, BlockKind::quote);
                ASSERT_EQ(quotes.size(), 1u);
                const Block& quote = *quotes[0];
                ASSERT_EQ(quote.quote().blocks.size(), 1u);
                EXPECT_EQ(plainOf(quote.quote().blocks[0].runs), "We will keep the town moving.");
                EXPECT_EQ(quote.quote().cite, "The mayor");
                // The cite attribute starts with '/' and resolves against the page's host.
                EXPECT_EQ(quote.quote().citeAddress, "https://news.example/interviews/mayor");
                // In the plain text the citation follows the quoted paragraph as a paragraph of
                // its own.
                EXPECT_NE(plain.find("We will keep the town moving.\r\rThe mayor"),
                          std::string::npos);
            }},
        StructureCase{
            "headings_inside_and_outside_the_body",
            page("", "<nav><h2>Sections</h2><a href='/'>Home</a></nav><article>" +
                         storyParagraphs(1, 2) + "<h3>What the works mean</h3>" +
                         storyParagraphs(3, 4) + "</article><aside><h2>Most read</h2></aside>"),
            [](const Article& article, const std::string& plain) {
                // The h2 headings in nav and aside lie outside the article, so only the h3 inside
                // it remains.
                const auto headings = blocksOf(article, BlockKind::heading);
                ASSERT_EQ(headings.size(), 1u);
                // level holds the heading's number, 3 for an h3.
                EXPECT_EQ(headings[0]->level, 3);
                EXPECT_EQ(plainOf(headings[0]->runs), "What the works mean");
                EXPECT_EQ(plain.find("Sections"), std::string::npos);
                EXPECT_EQ(plain.find("Most read"), std::string::npos);
            }},
        StructureCase{
            "lead_in_its_own_wrapper",
            page("",
                 "<div class='wrap'><h1>Bridge to close</h1><div class='intro'><p>The old "
                 "bridge will close for repairs in spring, the council decided on Monday "
                 "after a long debate.</p></div><div class='body'>" +
                     storyParagraphs(1, 6) + "</div></div>"),
            [](const Article& article, const std::string& plain) {
                // The intro sits in its own div beside the body div, yet the plain text starts
                // with it at position 0. That means the intro was joined to the body, and the h1
                // before it, which repeats the page title, is not in front of it.
                EXPECT_EQ(plain.find("The old bridge will close"), 0u) << plain;
                ASSERT_FALSE(article.blocks.empty());
            }},
        StructureCase{"article_wrapper_named_for_layout",
                      page(
                          "", "<div class='layout has-sidebar'><div class='col-main grid rail'>" +
                                  storyParagraphs(1, 6) + "</div></div><div class='more'><ul>" +
                                  [] {
                                      // Builds eight teasers, each a link plus a one-line summary,
                                      // so that their combined text competes with the six story
                                      // paragraphs. The wrapper class names give no hint of which
                                      // block is the story.
                                      std::string teasers;
                                      for (int i = 0; i < 8; ++i)
                                          teasers +=
                                              "<li><a href='/s" + std::to_string(i) +
                                              "'>Another story about the town's affairs</a><p>A "
                                              "summary of it, in a sentence or two.</p></li>";
                                      return teasers;
                                  }() +
                                  "</ul></div>"),
                      [](const Article&, const std::string& plain) {
                          // Paragraph 6 is the last, so finding it shows that the whole body was
                          // kept, not only its start.
                          EXPECT_NE(plain.find("council met on day 6 "), std::string::npos);
                          EXPECT_EQ(plain.find("Another story"), std::string::npos) << plain;
                      }},
        StructureCase{
            "teaser_list_inside_the_body",
            page("", "<article>" + storyParagraphs(1, 3) +
                         "<p><strong>Read more:</strong> <a href='/ferry'>How the ferry will "
                         "run while the bridge is closed</a></p><div><ul>"
                         "<li><h4><a href='/a'>Mayor opens the new library</a></h4><p>The library "
                         "has ten thousand books.</p></li>"
                         "<li><h4><a href='/b'>Floods reach the lower town</a></h4><p>Shops were "
                         "closed on Monday.</p></li>"
                         "<li><h4><a href='/c'>School wins the chess cup</a></h4><p>Pupils beat "
                         "eleven schools.</p></li></ul></div>" +
                         storyParagraphs(4, 6) + "</article>"),
            [](const Article&, const std::string& plain) {
                // Inside the article element itself, the "Read more" line and the teaser list are
                // still dropped, while the shared check finds paragraph 4 after them.
                EXPECT_EQ(plain.find("Read more"), std::string::npos) << plain;
                EXPECT_EQ(plain.find("library"), std::string::npos) << plain;
                EXPECT_EQ(plain.find("chess"), std::string::npos) << plain;
            }},
        StructureCase{
            "bylines_and_date_to_their_fields",
            page("<meta property='og:site_name' content='Town News'>"
                 "<meta property='article:published_time' content='2026-12-13T08:00:00Z'>"
                 "<script type='application/ld+json'>{\"@type\":\"NewsArticle\","
                 "\"headline\":\"Bridge to close for spring repairs\",\"author\":[{\"@type\":"
                 "\"Person\",\"name\":\"Jane Doe\"},{\"name\":\"Sam Roe\"}]}</script>"
                 "<meta property='og:image' content='/img/lead.jpg'>",
                 "<article><h1>Bridge to close for spring repairs</h1><p>By Jane Doe and Sam "
                 "Roe</p><p><time datetime='2026-12-13'>December 13, 2026</time></p><p>Updated "
                 "3:45 p.m. ET, Dec. 13, 2026</p>" +
                     storyParagraphs(1, 4) + "<p>Jane Doe covers the town hall.</p></article>"),
            [](const Article& article, const std::string& plain) {
                // The headline equals the h1 text, which also matches the linked data's headline.
                EXPECT_EQ(article.headline, "Bridge to close for spring repairs");
                // Both authors come through in order, whether or not their JSON-LD entry carries
                // an @type.
                EXPECT_EQ(article.bylines, (std::vector<std::string>{"Jane Doe", "Sam Roe"}));
                // The published time is the meta value with its time part, not the date-only
                // datetime of the time element.
                EXPECT_EQ(article.published, "2026-12-13T08:00:00Z");
                EXPECT_EQ(article.siteName, "Town News");
                EXPECT_EQ(article.language, "en");
                // The og:image value is relative and resolves against the page's host.
                EXPECT_EQ(article.leadImage, "https://news.example/img/lead.jpg");
                // The h1, the byline paragraph and both date lines are all dropped, so the text
                // starts at the first story paragraph.
                EXPECT_EQ(plain.find("The council met on day 1"), 0u) << plain;
                // Removes the byline paragraph and also the closing one-line note about the
                // author.
                EXPECT_EQ(plain.find("Jane Doe"), std::string::npos) << plain;
                // No text of either date line remains, neither the time element nor the "Updated"
                // line.
                EXPECT_EQ(plain.find("2026"), std::string::npos) << plain;
            }}),
    [](const testing::TestParamInfo<StructureCase>& info) { return info.param.name; });

// Checks the runs of the first paragraph, which keep inline markup as nested runs rather than
// flattening it.
TEST(ArticleRunsTest, KeepsEmphasisLinksAndLineBreaksAsRuns) {
    const Article article = read(
        page("",
             "<article><p>The <em>old</em> bridge, <strong>built in 1890</strong>, carries "
             "<a href='/road'>the <code>A1</code> road</a>.<br>Its repair starts in spring.</p>" +
                 storyParagraphs(1, 4) + "</article>"));
    ASSERT_FALSE(article.blocks.empty());
    const Runs& runs = article.blocks[0].runs;
    // Nine runs, traced: 0 "The ", 1 em, 2 " bridge, ", 3 strong, 4 ", carries ", 5 link, 6 ".", 7
    // line break, 8 the last sentence.
    ASSERT_EQ(runs.size(), 9u);
    EXPECT_EQ(runs[0].text, "The ");
    EXPECT_EQ(runs[1].kind, InlineKind::emphasis);
    EXPECT_EQ(plainOf(runs[1].children()), "old");
    EXPECT_EQ(runs[3].kind, InlineKind::strong);
    EXPECT_EQ(runs[5].kind, InlineKind::link);
    EXPECT_EQ(runs[5].address(), "https://news.example/road");
    // The link's children are "the ", the code run and " road".
    ASSERT_EQ(runs[5].children().size(), 3u);
    EXPECT_EQ(runs[5].children()[1].kind, InlineKind::code);
    EXPECT_EQ(runs[7].kind, InlineKind::lineBreak);
    EXPECT_EQ(runs[8].text, "Its repair starts in spring.");
    // In the book form the markup adds no characters, the br becomes a single '\r', and "\r\r"
    // separates paragraphs. Position 0 confirms that this paragraph is the article's first block.
    EXPECT_EQ(articlePlainText(article).find(
                  "The old bridge, built in 1890, carries the A1 road.\rIts repair starts in "
                  "spring.\r\rThe council"),
              0u);
}

// A base element in the head replaces the page address as the base for both link and image
// addresses.
TEST(ArticleRunsTest, ResolvesAgainstThePagesBase) {
    const Article article =
        read(page("<base href='https://cdn.example/news/'>",
                  "<article><p><a href='other.html'>Another page</a> and a picture.</p>"
                  "<figure><img src='pics/a.jpg'></figure>" +
                      storyParagraphs(1, 4) + "</article>"));
    ASSERT_FALSE(article.blocks.empty());
    // The link is the first run of the first block, so address() is read there.
    EXPECT_EQ(article.blocks[0].runs[0].address(), "https://cdn.example/news/other.html");
    EXPECT_EQ(blocksOf(article, BlockKind::figure).at(0)->figure().image,
              "https://cdn.example/news/pics/a.jpg");
}

// The book form uses "\r\r" between paragraphs and a single '\r' for a line break inside one.
TEST(ArticlePlainTextTest, ReadsTheBooksTextBackAsParagraphs) {
    const std::string text = "First paragraph.\r\rSecond, with\ra line break.";
    const Article article = articleFromPlainText(text);
    ASSERT_EQ(article.blocks.size(), 2u);
    // The second paragraph splits into text, line break, text, so the break is its run 1.
    EXPECT_EQ(article.blocks[1].runs[1].kind, InlineKind::lineBreak);
    // Writing the parsed article back must give the input exactly.
    EXPECT_EQ(articlePlainText(article), text);
}

// Found by the fuzz target: an indented line after a blank one in
// preformatted text starts a paragraph of the book, which holds no blank
// at its start, and must read back the same.
TEST(ArticlePlainTextTest, PartsPreformattedTextAtBlankLines) {
    // The pre block comes last, after the story, so it is blocks.back().
    const Article article =
        read(page("", "<article>" + storyParagraphs(1, 4) +
                          "<pre>wind  145 km/h\n\n  rain   80 mm  \n</pre></article>"));
    ASSERT_FALSE(article.blocks.empty());
    // The runs keep the pre's '\n' characters and inner spacing, including the indent of "rain",
    // but lose the trailing spaces and the final newline.
    EXPECT_EQ(plainOf(article.blocks.back().runs), "wind  145 km/h\n\n  rain   80 mm");
    const std::string text = articlePlainText(article);
    // In the book form the blank line splits the pre into two paragraphs, and the second paragraph
    // loses its leading indent.
    EXPECT_NE(text.find("\r\rwind  145 km/h\r\rrain   80 mm"), std::string::npos) << text;
    // Reading the text back and writing it again must give the same text; this holds only because
    // the indent was already dropped.
    EXPECT_EQ(articlePlainText(articleFromPlainText(text)), text);
}

}  // namespace
}  // namespace bm
