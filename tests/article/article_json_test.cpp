// The JSON of an article, read back with Qt's JSON reader: one object,
// every field named, the blocks in page order with their kinds.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>

#include "article/article.h"
#include "html/html_document.h"

namespace bm {
namespace {

// Reads the text with Qt's JSON reader. A parse error (shown with the text) or a top level that is
// not an object fails the test without stopping it, and the object returned is then empty.
QJsonObject parsed(const std::string& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(json.data(), static_cast<qsizetype>(json.size())), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << json;
    EXPECT_TRUE(document.isObject());
    return document.object();
}

TEST(ArticleJsonTest, NamesEveryFieldAndKeepsTheBlocksInOrder) {
    std::string story;
    // Four long paragraphs, each with its own day number, give the page a story of distinct
    // paragraphs, and the quotes in them must come out escaped and read back whole.
    for (int i = 1; i <= 4; ++i)
        story += "<p>The council met on day " + std::to_string(i) +
                 " and agreed, after a long debate, to repair the \"old\" bridge over the river; "
                 "the works start in spring and close the road for weeks.</p>";
    HtmlDocument document(
        "<html lang='en'><head><title>Bridge</title><meta name='author' content='Jane Doe'>"
        "</head><body><article><h2>Works</h2>" +
        story +
        "<ul><li>north</li><li>south</li></ul><blockquote><p>Quoted words.</p></blockquote>"
        "<pre>line 1\n\tline 2</pre><table><tr><th>A</th><td>1</td></tr></table>"
        "<figure><img src='/a.jpg' alt='A bridge'><figcaption>The bridge</figcaption></figure>"
        "</article></body></html>");
    const Article article = extractArticle(document, "https://news.example/story.html");
    const QJsonObject json = parsed(articleJson(article));

    // Only presence is checked: every field must be written, whatever its value.
    for (const char* key :
         {"headline", "bylines", "published", "siteName", "language", "leadImage", "blocks"})
        EXPECT_TRUE(json.contains(key)) << key;
    EXPECT_EQ(json["bylines"].toArray().at(0).toString(), "Jane Doe");
    EXPECT_EQ(json["language"].toString(), "en");

    // The kinds come in page order: the h2 is the heading, each of the four p's a paragraph, the
    // ul one list, the blockquote a quote and the pre preformatted, then the table and the figure.
    QStringList kinds;
    for (const QJsonValue block : json["blocks"].toArray())
        kinds << block.toObject()["kind"].toString();
    EXPECT_EQ(kinds.join(' ').toStdString(),
              "heading paragraph paragraph paragraph paragraph list quote preformatted table "
              "figure");

    // The indexes follow from that order: 0 is the heading, 1 the first paragraph, 5 the list with
    // its two items, 7 the pre, 8 the table and 9 the figure.
    const QJsonArray blocks = json["blocks"].toArray();
    EXPECT_EQ(blocks[0].toObject()["level"].toInt(), 2);
    const QJsonObject paragraphRun = blocks[1].toObject()["runs"].toArray()[0].toObject();
    EXPECT_EQ(paragraphRun["kind"].toString(), "text");
    EXPECT_TRUE(paragraphRun["text"].toString().contains("the \"old\" bridge"));
    EXPECT_EQ(blocks[5].toObject()["items"].toArray().size(), 2);
    const QJsonArray preRuns = blocks[7].toObject()["runs"].toArray();
    // Preformatted text keeps its newline and tab as they are.
    EXPECT_EQ(preRuns[0].toObject()["text"].toString(), "line 1\n\tline 2");
    const QJsonObject cell =
        blocks[8].toObject()["rows"].toArray()[0].toObject()["cells"].toArray()[0].toObject();
    EXPECT_TRUE(cell["header"].toBool());
    const QJsonObject figure = blocks[9].toObject();
    EXPECT_EQ(figure["image"].toString(), "https://news.example/a.jpg");
    EXPECT_EQ(figure["alt"].toString(), "A bridge");
    EXPECT_EQ(figure["caption"].toArray()[0].toObject()["text"].toString(), "The bridge");
}

// Qt must read the output and give the headline back byte for byte, so the quotes, the backslash,
// the 0x01 control and the tab must all be written as escapes.
TEST(ArticleJsonTest, WritesControlsAndQuotesAsEscapes) {
    Article article;
    article.headline = "A \"quoted\" \\ headline\x01 with a tab\t";
    const QJsonObject json = parsed(articleJson(article));
    EXPECT_EQ(json["headline"].toString().toStdString(), article.headline);
    // An article without blocks still writes them as an empty array.
    EXPECT_TRUE(json["blocks"].toArray().isEmpty());
}

}  // namespace
}  // namespace bm
