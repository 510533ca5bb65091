#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

class HtmlDocument;

// A piece of a line of text. Text and line breaks are leaves; emphasis,
// strong, code and link hold the runs inside them, so a renderer writes
// each as one element around its children.
enum class InlineKind : std::uint8_t { text, lineBreak, emphasis, strong, code, link };

struct Inline {
    InlineKind kind = InlineKind::text;
    std::string text;              // text: blanks collapsed, never empty
    std::string address;           // link: absolute http(s) address, or "" when none
    std::vector<Inline> children;  // emphasis, strong, code, link
};

using Runs = std::vector<Inline>;

struct Block;

struct ListItem {
    std::vector<Block> blocks;  // its paragraphs and nested lists
};

struct TableCell {
    Runs runs;
    bool header = false;  // a <th>
};

struct TableRow {
    std::vector<TableCell> cells;
};

struct Figure {
    std::string image;   // absolute address of the best image the page offers, or ""
    std::string alt;     // the image's alternative text
    Runs caption;        // what the page writes under it
    std::string credit;  // who made it ("Photo: ..."), apart from the caption
};

enum class BlockKind : std::uint8_t {
    paragraph,
    heading,
    list,
    quote,
    preformatted,
    table,
    figure
};

// One block of the article, in page order. Which members matter depends on
// the kind; the others stay empty.
struct Block {
    BlockKind kind = BlockKind::paragraph;
    Runs runs;                    // paragraph, heading, preformatted (text and line breaks)
    int level = 0;                // heading: 1 to 6
    bool ordered = false;         // list
    std::vector<ListItem> items;  // list
    std::vector<Block> blocks;    // quote: what it quotes
    std::string cite;             // quote: whom it quotes, as the page writes it
    std::string citeAddress;      // quote: its cite attribute, resolved
    std::vector<TableRow> rows;   // table
    Figure figure;                // figure
};

// An article page read into what a book needs. Every text is valid UTF-8.
struct Article {
    std::string headline;
    std::vector<std::string> bylines;  // the authors' names
    std::string published;             // as the page states it (mostly ISO 8601), or ""
    std::string siteName;
    std::string language;   // as the page names it ("en", "pt-BR"), or ""
    std::string leadImage;  // absolute address, or ""
    std::vector<Block> blocks;
};

// Reads the article of a parsed page: the story's blocks without
// navigation, menus, share rows, related stories, newsletter boxes,
// captions' place in the prose, bylines and dates (which go to their
// fields), comments and footers. pageAddress is where the page came from;
// addresses resolve against it, or against the page's <base>. No blocks
// when the page holds no article. May rearrange the document's tree: read
// anything else from it first. Never throws on any page content.
Article extractArticle(HtmlDocument& document, std::string_view pageAddress);

// The article as the book source holds it: paragraphs, headings, list items,
// quotes, preformatted text and table rows each a paragraph, separated by
// "\r\r"; a line break inside one "\r"; a table row's cells apart by a
// blank. Figures and their captions are left out: a caption belongs beside
// its image. No break leads or trails.
std::string articlePlainText(const Article& article);

// Plain text in the book's form read back as an article of paragraphs (a
// page whose markers give its text).
Article articleFromPlainText(std::string_view text);

// The whole article as one JSON object (keys in README.md, "Article JSON").
std::string articleJson(const Article& article);

}  // namespace bm
