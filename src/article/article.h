#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

class HtmlDocument;

// Holds a part that only some values have (a span's runs, a list's items)
// on the heap, copied with its owner: the values without one pay a pointer.
template <typename Part>
class HeldPart {
public:
    HeldPart() = default;
    HeldPart(const HeldPart& other) : m_part(other.m_part ? new Part(*other.m_part) : nullptr) {}
    HeldPart(HeldPart&&) noexcept = default;
    HeldPart& operator=(const HeldPart& other) {
        if (this != &other) m_part.reset(other.m_part ? new Part(*other.m_part) : nullptr);
        return *this;
    }
    HeldPart& operator=(HeldPart&&) noexcept = default;
    ~HeldPart() = default;

    const Part* get() const { return m_part.get(); }
    Part& make() {
        if (!m_part) m_part.reset(new Part());
        return *m_part;
    }

private:
    std::unique_ptr<Part> m_part;
};

// A piece of a line of text. Text and line breaks are leaves; emphasis,
// strong, code and link are spans that hold the runs inside them, so a
// renderer writes each as one element around its children.
enum class InlineKind : std::uint8_t { text, lineBreak, emphasis, strong, code, link };

struct Inline;
using Runs = std::vector<Inline>;
struct InlineSpan;

struct Inline {
    InlineKind kind = InlineKind::text;
    std::string text;  // text: blanks collapsed, never empty

    Inline();
    explicit Inline(InlineKind kind, std::string text = {});
    // A span around children; a link's address is absolute http(s), or "".
    Inline(InlineKind kind, Runs children, std::string address = {});
    Inline(const Inline& other);
    Inline(Inline&& other) noexcept;
    Inline& operator=(const Inline& other);
    Inline& operator=(Inline&& other) noexcept;
    ~Inline();

    // A span's runs and a link's address; empty for a leaf. A leaf's text
    // costs no span part: a plain paragraph is one string.
    const Runs& children() const;
    const std::string& address() const;
    Runs& children();
    std::string& address();

private:
    HeldPart<InlineSpan> m_span;
};

struct InlineSpan {
    std::string address;
    Runs children;
};

struct Block;

struct ListItem {
    std::vector<Block> blocks;  // its paragraphs and nested lists
};

struct List {
    bool ordered = false;
    std::vector<ListItem> items;
};

struct Quote {
    std::vector<Block> blocks;  // what it quotes
    std::string cite;           // whom it quotes, as the page writes it
    std::string citeAddress;    // its cite attribute, resolved
};

struct TableCell {
    Runs runs;
    bool header = false;  // a <th>
};

struct TableRow {
    std::vector<TableCell> cells;
};

struct Table {
    std::vector<TableRow> rows;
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

struct BlockPart;

// One block of the article, in page order. A paragraph, heading or
// preformatted text is its runs; a list, quote, table or figure keeps its
// part apart, so that a paragraph costs little more than its text.
struct Block {
    BlockKind kind = BlockKind::paragraph;
    int level = 0;  // heading: 1 to 6
    Runs runs;      // paragraph, heading, preformatted (text and line breaks)

    Block();
    explicit Block(BlockKind kind);
    Block(const Block& other);
    Block(Block&& other) noexcept;
    Block& operator=(const Block& other);
    Block& operator=(Block&& other) noexcept;
    ~Block();

    // The part of its kind. Read from a block that holds none, a part is
    // empty; written to, it is made (in place of another kind's).
    const List& list() const;
    const Quote& quote() const;
    const Table& table() const;
    const Figure& figure() const;
    List& list();
    Quote& quote();
    Table& table();
    Figure& figure();

private:
    HeldPart<BlockPart> m_part;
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

// The article in a compact binary form, to keep on disk between phases:
// every text and list length-prefixed, read back exactly by
// articleFromBytes. Nothing from bytes that are not such a form, whatever
// they hold.
std::string articleBytes(const Article& article);
std::optional<Article> articleFromBytes(std::string_view bytes);

}  // namespace bm
