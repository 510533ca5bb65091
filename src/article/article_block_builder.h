#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "article/article.h"
#include "article/article_runs.h"

typedef struct _xmlNode xmlNode;

namespace bm {

class UrlResolver;

// Builds an article's blocks from the tree under an element: paragraphs
// where the page breaks its text into blocks, headings, lists (nested),
// quotes, preformatted text, tables of data (a table that lays out a page
// is read as blocks), figures with their captions and credits. Images met
// outside a figure become figures of their own, after the line they stand
// in. A caption that belongs to no image is no prose and stays out.
class BlockBuilder {
public:
    using Skip = std::function<bool(const xmlNode*)>;

    explicit BlockBuilder(const UrlResolver& resolver);

    // Appends the blocks under root (root included) to those built before,
    // leaving out the elements, root excepted, for which skip says so.
    void build(xmlNode* root, const Skip& skip);
    std::vector<Block> take();

private:
    enum class Part : std::uint8_t {
        holder,   // holds blocks and a line being built: the article, an item, a quote, a figure
        list,     // holds items
        table,    // holds rows
        row,      // holds cells
        heading,  // the rest hold one line of runs
        preformatted,
        cell,
        caption,
        credit,
        cite,
        line
    };

    struct Open {
        Part part = Part::holder;
        const xmlNode* element = nullptr;  // null for one the builder opened itself
        Block block;                       // what this part becomes
        std::vector<Block> blocks;         // holder: the blocks inside it
        RunBuilder runs;
        std::vector<Block> deferred;   // figures met inside the line being built
        std::vector<TableCell> cells;  // row
        bool header = false;           // cell: a <th>
        bool keeps = true;             // caption, credit: false when nothing takes it
    };

    bool enter(xmlNode* node, xmlNode* root, const Skip& skip);
    void leave(xmlNode* node);
    bool enterElement(xmlNode* element, std::string_view name);
    bool enterInline(xmlNode* element, std::string_view name);
    void enterBlock(xmlNode* element, std::string_view name);
    void appendText(std::string_view text);

    void open(Part part, const xmlNode* element, BlockKind kind = BlockKind::paragraph);
    void close();
    void closeHolder(Open& closing);
    void closeFigure(Block& figure, std::vector<Block>& inside);
    void closePictureText(Open& closing);
    static bool isItem(const Open& part);
    static bool isQuote(const Open& part);
    void closeImplicit();
    void boundary();
    void flushLine(Open& holder);
    void emit(Block block);
    void addImage(const xmlNode* element);
    bool openCaption(const xmlNode* element, Part part);
    Block* captionTarget();
    void ensureContentPlace();

    Open& top() { return m_open.back(); }
    Open* nearest(Part part);
    Open& nearestHolder();
    bool isLeaf(Part part) const { return part >= Part::heading; }
    bool inDataTable() const;

    const UrlResolver& m_resolver;
    std::vector<Open> m_open;
    // Inline elements that opened a span, and the part whose runs hold it.
    struct Span {
        const xmlNode* element;
        std::size_t part;
    };
    std::vector<Span> m_spans;
    // The tables entered, and whether each holds data (else it lays out).
    struct TableContext {
        const xmlNode* element;
        bool data;
    };
    std::vector<TableContext> m_tables;
};

}  // namespace bm
