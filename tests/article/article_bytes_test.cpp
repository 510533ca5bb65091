// The spool form of an article: every field and kind read back exactly,
// real pages' articles too, and nothing from bytes that are not the form.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "article/article.h"
#include "html/html_document.h"
#include "text/charset.h"

namespace bm {
namespace {

Runs plain(const std::string& text) {
    return {Inline(InlineKind::text, text)};
}

// One of every kind, nested, with texts that a length-prefixed form must
// not take for its own structure: empty ones, NUL, line breaks, non-ASCII.
Article everyKind() {
    Article article;
    article.headline = "Bridge to close";
    article.bylines = {"Ann Lee", "", "Zoë Ñúñez"};
    article.published = "2026-12-13T08:00:00Z";
    article.siteName = "Town News";
    article.language = "pt-BR";
    article.leadImage = "https://news.example/img/lead.jpg";

    Block heading(BlockKind::heading);
    heading.level = 2;
    heading.runs = plain("Works start in spring");
    Block paragraph;
    paragraph.runs = {Inline(InlineKind::text, "The council "),
                      Inline(InlineKind::emphasis, plain("agreed")), Inline(InlineKind::lineBreak),
                      Inline(InlineKind::link,
                             Runs{Inline(InlineKind::strong, plain("the road")),
                                  Inline(InlineKind::code, Runs{})},
                             "https://news.example/road"),
                      Inline(InlineKind::text, std::string("a\0b\r\n\xE2\x82\xAC", 8))};
    Block inner(BlockKind::list);
    inner.list().items = {{{paragraph}}, {{}}};
    Block list(BlockKind::list);
    list.list().ordered = true;
    list.list().items = {{{paragraph, inner}}};
    Block quote(BlockKind::quote);
    quote.quote() = {{paragraph, list}, "The mayor", "https://news.example/mayor"};
    Block code(BlockKind::preformatted);
    code.runs = plain("int main() {\n    return 0;\n}");
    Block table(BlockKind::table);
    table.table().rows = {{{{plain("Day"), true}, {plain("Road"), true}}},
                          {{{plain("Monday"), false}, {{}, false}}},
                          {}};
    Block figure(BlockKind::figure);
    figure.figure() = {"https://news.example/img/bridge.jpg",
                       "The old bridge",
                       {Inline(InlineKind::emphasis, plain("In winter"))},
                       "Photo: Ann Lee"};
    Block odd(BlockKind::heading);
    odd.level = -7;  // no page gives it, yet the form keeps what it is given
    article.blocks = {heading, paragraph, list, quote, code, table, figure, odd, Block()};
    return article;
}

std::string pageOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return decodeToUtf8(bytes.str(), {});
}

void expectSame(const Article& read, const Article& written) {
    EXPECT_EQ(articleJson(read), articleJson(written));
    EXPECT_EQ(articlePlainText(read), articlePlainText(written));
}

TEST(ArticleBytesTest, ReadsBackEveryFieldAndKind) {
    const Article article = everyKind();
    const std::string bytes = articleBytes(article);
    const std::optional<Article> read = articleFromBytes(bytes);
    ASSERT_TRUE(read);
    expectSame(*read, article);
    EXPECT_EQ(read->blocks.at(7).level, -7);
    EXPECT_EQ(articleBytes(*read), bytes);
    // Compact: the texts and little more.
    EXPECT_LT(bytes.size(), articleJson(article).size() / 2);
    const std::optional<Article> empty = articleFromBytes(articleBytes(Article()));
    ASSERT_TRUE(empty);
    expectSame(*empty, Article());
}

// The articles of the real pages beside the project, when they are there.
TEST(ArticleBytesTest, ReadsBackTheArticlesOfRealPages) {
    std::vector<std::filesystem::path> pages;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(BM_CORPUS_DIR, error))
        if (std::filesystem::is_regular_file(entry.path() / "page.html", error))
            pages.push_back(entry.path() / "page.html");
    if (pages.empty()) GTEST_SKIP() << "no pages under " << BM_CORPUS_DIR;
    for (const auto& path : pages) {
        HtmlDocument document(pageOf(path));
        const Article article = extractArticle(document, "https://corpus.example/page/");
        const std::optional<Article> read = articleFromBytes(articleBytes(article));
        ASSERT_TRUE(read) << path;
        expectSame(*read, article);
    }
}

TEST(ArticleBytesTest, GivesNothingForWhatIsNotTheForm) {
    const std::string bytes = articleBytes(everyKind());
    // Every cut short.
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(articleFromBytes(std::string_view(bytes).substr(0, size))) << size;
    const auto changed = [&](std::size_t at, std::string_view with) {
        std::string copy = bytes;
        copy.replace(at, with.size(), with);
        return copy;
    };
    const std::size_t headline = 5;  // after the opening and the length byte
    const std::size_t firstBlockKind = bytes.find("Works") - 3;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"another version of the form", changed(3, "\x02")},
        {"not the form at all", "<html><body><p>A page</p></body></html>"},
        {"a byte after the end", bytes + '\0'},
        {"a text not UTF-8", changed(headline, "\xC3\x28")},
        {"a block of no kind", changed(firstBlockKind, "\x07")},
        {"a length past the end", changed(4, "\xFF\xFF\xFF\xFF\x0F")},
        {"a number that never ends", changed(4, std::string(12, '\x80'))},
    };
    ASSERT_EQ(bytes[firstBlockKind], static_cast<char>(BlockKind::heading));
    for (const Case& test : cases) EXPECT_FALSE(articleFromBytes(test.bytes)) << test.name;
}

TEST(ArticleBytesTest, RefusesNestingDeeperThanAnyPageGivesQuickly) {
    // Quotes in quotes, as deep as the reader allows and far deeper.
    const auto nested = [](int depth) {
        Block block;
        block.runs = plain("deep");
        for (int i = 0; i < depth; ++i) {
            Block quote(BlockKind::quote);
            quote.quote().blocks.push_back(std::move(block));
            block = std::move(quote);
        }
        Article article;
        article.blocks.push_back(std::move(block));
        return articleBytes(article);
    };
    EXPECT_TRUE(articleFromBytes(nested(600)));
    EXPECT_FALSE(articleFromBytes(nested(5000)));
    // A count of a million blocks in a few bytes makes none of them.
    std::string claim = articleBytes(Article());
    claim.back() = '\x80';
    claim += "\x80\x80\x01";
    EXPECT_FALSE(articleFromBytes(claim));
}

}  // namespace
}  // namespace bm
