// Each kind of block, as a chapter writes it.
#include "epub/block_markup.h"

#include <gtest/gtest.h>

#include "article_building.h"
#include "epub/chapter_document.h"
#include "sample_pictures.h"

namespace bm::test {
namespace {

// kAlsoBoat maps to the same image as kBoat. kDropped is in no map, so its image counts as
// dropped, and kBadBytes maps to an image whose bytes are HTML.
const std::string kBoat = "https://img.example/boat.jpg";
const std::string kChart = "https://img.example/chart.png";
const std::string kAlsoBoat = "https://cdn.example/boat-copy.jpg";
const std::string kDropped = "https://img.example/dropped.jpg";
const std::string kBadBytes = "https://img.example/bad.jpg";

// Expected markup for image 0. The file name counts from 1 and takes its extension from the JPEG
// type, with the 640x400 size from the book.
#define BOAT_IMG "<img src=\"images/i0001.jpg\" alt=\"A boat\" width=\"640\" height=\"400\"/>\n"

// Expected is compared with everything between the chapter's h1 and </body>. LeadImage, when set,
// is the article's lead image address.
struct MarkupCase {
    const char* what;
    std::vector<Block> blocks;
    std::string expected;     // the chapter's body between its h1 and its end
    std::string leadImage{};  // the article's
};

// Each parameter is one case: the blocks of an article and the markup expected for them.
class BlockMarkupTest : public ::testing::TestWithParam<MarkupCase> {
protected:
    // The book and its images are built once for the whole suite and shared by every case.
    static void SetUpTestSuite() {
        s_book = new EpubBook;
        // Three images are declared with media type and size. ImageOfAddress maps addresses to
        // their indexes, two addresses to index 0.
        s_book->images = {
            {"image/jpeg", 640, 400}, {"image/png", 300, 200}, {"image/jpeg", 10, 10}};
        s_book->imageOfAddress = {{kBoat, 0}, {kAlsoBoat, 0}, {kChart, 1}, {kBadBytes, 2}};
        // BookImages is built over the shared book and then given each image's bytes by index.
        // Image 2 gets bytes that are no picture, so figures pointing at it lose their img.
        s_images = new epub::BookImages(*s_book);
        s_images->accept(0, plainPicture(640, 400, Qt::blue));
        s_images->accept(1, plainPicture(300, 200, Qt::white, "PNG"));
        s_images->accept(2, "<html>not found</html>");
    }
    static void TearDownTestSuite() {
        // The images are deleted before the book they were built from.
        delete s_images;
        delete s_book;
    }

    // The chapter's body after its h1, with no byline and no source line.
    static std::string bodyOf(const MarkupCase& c) {
        Article article;
        article.blocks = c.blocks;
        article.leadImage = c.leadImage;
        // The empty first argument, title T and language en only fill out the chapter; the test
        // looks at the body alone.
        const std::string chapter = epub::renderChapter({}, article, "T", "en", *s_images);
        // 6 is the length of "</h1>\n", so the body starts right after the title heading and runs
        // up to </body>.
        const std::size_t start = chapter.find("</h1>\n") + 6;
        return chapter.substr(start, chapter.find("</body>") - start);
    }

    static EpubBook* s_book;
    static epub::BookImages* s_images;
};

EpubBook* BlockMarkupTest::s_book = nullptr;
epub::BookImages* BlockMarkupTest::s_images = nullptr;

// A mismatch prints the case's label; instances are named case0, case1 and so on by index. The
// lead image is written first only when the book holds it and the body has no figure, not even a
// dropped one.
TEST_P(BlockMarkupTest, WritesEachBlockAsItsElement) {
    EXPECT_EQ(bodyOf(GetParam()), GetParam().expected) << GetParam().what;
}

// Blocks with no text, and figures with neither image nor caption, are left out. A javascript:
// link and an ftp: cite address come out as plain text, and a link inside a link keeps only its
// text. Headings keep their level unless the article has an h1, in which case all move down one,
// capped at h4. A table gets a head only when its first row is all header cells.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockMarkupTest,
    ::testing::Values(
        MarkupCase{
            "paragraph with every kind of run",
            {paragraph(Runs{textRun("a "), styled(InlineKind::emphasis, {textRun("b")}),
                            textRun(" "), styled(InlineKind::strong, {textRun("c")}), textRun(" "),
                            styled(InlineKind::code, {textRun("d")}), textRun(" "),
                            link("https://x.example/p?q=1&r=2", {textRun("e")}), lineBreak(),
                            textRun("f")})},
            "<p dir=\"auto\">a <em>b</em> <strong>c</strong> <code>d</code> "
            "<a href=\"https://x.example/p?q=1&amp;r=2\">e</a><br/>\nf</p>\n"},
        MarkupCase{
            "runs nest; only web links, never one in another",
            {paragraph(Runs{styled(InlineKind::strong,
                                   {textRun("x "), styled(InlineKind::emphasis, {textRun("y")})}),
                            link("javascript:alert(1)", {textRun(" z")}),
                            link("http://a.example/",
                                 {textRun(" w"), link("http://b.example/", {textRun("v")})})})},
            "<p dir=\"auto\"><strong>x <em>y</em></strong> z<a href=\"http://a.example/\"> "
            "wv</a></p>\n"},
        MarkupCase{"text escaped and cleaned",
                   {paragraph("1 < 2 & \"3\" > '0'\x01")},
                   "<p dir=\"auto\">1 &lt; 2 &amp; &quot;3&quot; &gt; &apos;0&apos;</p>\n"},
        MarkupCase{
            "blocks with no text left out",
            {paragraph(Runs{textRun(" "), lineBreak()}), paragraph(Runs{}), heading(2, " "),
             list(false, {{paragraph(" ")}}), quote({}, ""), table({{}, {" "}}), preformatted({})},
            ""},
        MarkupCase{"headings move below the h1, h4 at most",
                   {heading(2, "A"), heading(3, "B"), heading(5, "C"), heading(6, "D")},
                   "<h2 dir=\"auto\">A</h2>\n<h3 dir=\"auto\">B</h3>\n<h4 dir=\"auto\">C</h4>\n"
                   "<h4 dir=\"auto\">D</h4>\n"},
        MarkupCase{
            "an article's h1 becomes h2",
            {heading(1, "Top"), paragraph("p"), heading(2, "Next")},
            "<h2 dir=\"auto\">Top</h2>\n<p dir=\"auto\">p</p>\n<h3 dir=\"auto\">Next</h3>\n"},
        MarkupCase{
            "lists nest; an item's first paragraph is its text",
            {list(false, {{paragraph("one")},
                          {paragraph("two"), list(true, {{paragraph("a")}, {paragraph("b")}})},
                          {paragraph("three"), paragraph("more")}})},
            "<ul>\n<li dir=\"auto\">one</li>\n<li dir=\"auto\">two\n<ol>\n"
            "<li dir=\"auto\">a</li>\n<li dir=\"auto\">b</li>\n</ol>\n</li>\n"
            "<li dir=\"auto\">three\n<p dir=\"auto\">more</p>\n</li>\n</ul>\n"},
        MarkupCase{"quote with its cite, linked when it has a web address",
                   {quote({paragraph("We asked.")}, "Ada B.", "https://c.example/ada"),
                    quote({paragraph("Q")}, "Bo", "ftp://c.example/")},
                   "<blockquote>\n<p dir=\"auto\">We asked.</p>\n<footer dir=\"auto\">\xE2\x80\x94 "
                   "<cite><a href=\"https://c.example/ada\">Ada B.</a></cite></footer>\n"
                   "</blockquote>\n<blockquote>\n<p dir=\"auto\">Q</p>\n<footer dir=\"auto\">"
                   "\xE2\x80\x94 <cite>Bo</cite></footer>\n</blockquote>\n"},
        MarkupCase{"preformatted keeps its lines",
                   {preformatted({textRun("a  b\nc"), lineBreak(), textRun("<d>")})},
                   "<pre>a  b\nc\n&lt;d&gt;</pre>\n"},
        MarkupCase{"table whose first row is all header cells has a head",
                   {table({{"#Pier", "#Time"}, {"North", "06:00"}, {"Quay", "06:15"}})},
                   "<table>\n<thead>\n<tr><th dir=\"auto\">Pier</th><th dir=\"auto\">Time</th>"
                   "</tr>\n</thead>\n<tbody>\n<tr><td dir=\"auto\">North</td><td dir=\"auto\">"
                   "06:00</td></tr>\n<tr><td dir=\"auto\">Quay</td><td dir=\"auto\">06:15</td>"
                   "</tr>\n</tbody>\n</table>\n"},
        MarkupCase{"table with header cells down its side only",
                   {table({{"#Pier", "North"}, {"#Time", "06:00"}})},
                   "<table>\n<tbody>\n<tr><th dir=\"auto\">Pier</th><td dir=\"auto\">North</td>"
                   "</tr>\n<tr><th dir=\"auto\">Time</th><td dir=\"auto\">06:00</td></tr>\n"
                   "</tbody>\n</table>\n"},
        MarkupCase{"figure with its image, alt, caption and credit",
                   {figure(kBoat, "A boat",
                           {textRun("At "), styled(InlineKind::emphasis, {textRun("dusk")})},
                           "Photo: J. O.")},
                   "<figure>\n" BOAT_IMG
                   "<figcaption dir=\"auto\">At <em>dusk</em> <span class=\"credit\">Photo: J. O."
                   "</span></figcaption>\n</figure>\n"},
        MarkupCase{"figure of the same image under another address",
                   {figure(kAlsoBoat, "A boat", {})},
                   "<figure>\n" BOAT_IMG "</figure>\n"},
        MarkupCase{
            "PNG figure, credit alone",
            {figure(kChart, "Bars \"up\"", {}, "Chart: Office")},
            "<figure>\n<img src=\"images/i0002.png\" alt=\"Bars &quot;up&quot;\" "
            "width=\"300\" height=\"200\"/>\n<figcaption dir=\"auto\"><span class=\"credit\">"
            "Chart: Office</span></figcaption>\n</figure>\n"},
        MarkupCase{"figure whose image was dropped keeps its caption",
                   {figure(kDropped, "gone", {textRun("The quay.")}, "Photo: X")},
                   "<figure>\n<figcaption dir=\"auto\">The quay. <span class=\"credit\">Photo: X"
                   "</span></figcaption>\n</figure>\n"},
        MarkupCase{"figure whose bytes were no image keeps its caption",
                   {figure(kBadBytes, "", {textRun("Cap.")})},
                   "<figure>\n<figcaption dir=\"auto\">Cap.</figcaption>\n</figure>\n"},
        MarkupCase{"figure with neither image nor caption left out",
                   {figure(kDropped, "alt only", {}), figure("", "", {})},
                   ""},
        MarkupCase{"lead image shown when the body has no figure",
                   {paragraph("p")},
                   "<figure class=\"lead\">\n<img src=\"images/i0001.jpg\" alt=\"\" width=\"640\" "
                   "height=\"400\"/>\n</figure>\n<p dir=\"auto\">p</p>\n",
                   kBoat},
        MarkupCase{"lead image not shown when the body has a figure, even one dropped",
                   {figure(kDropped, "", {textRun("c")}), paragraph("p")},
                   "<figure>\n<figcaption dir=\"auto\">c</figcaption>\n</figure>\n"
                   "<p dir=\"auto\">p</p>\n",
                   kBoat},
        MarkupCase{"lead image not shown when the book does not hold it",
                   {paragraph("p")},
                   "<p dir=\"auto\">p</p>\n",
                   kDropped}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

#undef BOAT_IMG

// The survey looks inside quotes and list items. The nested heading 3 counts over the top-level
// heading 4, so highestHeading is the smallest level found, and 0 when there is none.
TEST(BlockSurveyTest, FindsFiguresAndTheHighestHeadingAtAnyDepth) {
    const auto survey = epub::surveyBlocks(
        {paragraph("p"), quote({list(false, {{heading(3, "deep"), figure("x", "", {})}})}, "c"),
         heading(4, "h")});
    EXPECT_TRUE(survey.hasFigure);
    EXPECT_EQ(survey.highestHeading, 3);
    const auto plain = epub::surveyBlocks({paragraph("p")});
    EXPECT_FALSE(plain.hasFigure);
    EXPECT_EQ(plain.highestHeading, 0);
}

}  // namespace
}  // namespace bm::test
