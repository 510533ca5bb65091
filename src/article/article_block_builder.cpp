/*
 * Builds article blocks from a libxml2 tree in one walk. enter decides for each node whether to
 * descend, and leave closes whatever that node opened. m_open is a stack of open parts: holders
 * gather blocks, and lists, tables, rows, cells and line parts gather their content. Its bottom
 * entry collects the result. m_spans records which part each open inline span lives in, and
 * m_tables tells data tables from layout ones. Closing a part hands its content to the part below
 * it, or through emit to the nearest holder. Images become figures, and captions, credits and
 * quote sources attach where captionTarget points.
 */
#include "article/article_block_builder.h"

#include <utility>

#include <libxml/tree.h>

#include "article/article_block_shapes.h"
#include "article/article_elements.h"
#include "article/article_images.h"
#include "article/article_tree_walk.h"
#include "html/html_document.h"
#include "text/url_resolver.h"

namespace bm {

namespace {

// Only ASCII blanks count, so text holding a non-breaking space is not blank.
bool isBlankText(std::string_view text) {
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') return false;
    return true;
}

// The span an inline element stands for, or text for none.
InlineKind spanKind(std::string_view name) {
    // Example: "b" gives strong, while "span" gives text, meaning no span at all.
    if (name == "em" || name == "i" || name == "cite" || name == "dfn" || name == "var")
        return InlineKind::emphasis;
    if (name == "strong" || name == "b") return InlineKind::strong;
    if (name == "code" || name == "kbd" || name == "samp" || name == "tt") return InlineKind::code;
    if (name == "a") return InlineKind::link;
    return InlineKind::text;
}

// Used for alt, credit and cite strings, which hold no line breaks, so each "\r" becomes a blank.
std::string plainOf(const Runs& runs) {
    std::string text;
    appendPlain(runs, text);
    for (char& c : text)
        if (c == '\r') c = ' ';
    return text;
}

}  // namespace

BlockBuilder::BlockBuilder(const UrlResolver& resolver) : m_resolver(resolver) {
    // The bottom part catches blocks built outside any other holder and is never closed.
    m_open.push_back({});
}

void BlockBuilder::build(xmlNode* root, const Skip& skip) {
    if (!root) return;
    // enter's result decides whether the walk descends into the node's children.
    walkTree(
        root, [&](xmlNode* node) { return enter(node, root, skip); },
        [&](xmlNode* node) { leave(node); });
    // A broken walk never leaves parts open, but what is open closes here.
    while (m_open.size() > 1) close();
    // Spans and tables belong to this walk's nodes, while the built blocks stay on the bottom part
    // for take.
    m_spans.clear();
    m_tables.clear();
}

std::vector<Block> BlockBuilder::take() {
    while (m_open.size() > 1) close();
    // Any line still pending on the bottom part becomes its last paragraph.
    flushLine(m_open.front());
    return std::move(m_open.front().blocks);
}

bool BlockBuilder::enter(xmlNode* node, xmlNode* root, const Skip& skip) {
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
        // Text nodes have no children, so there is nothing to descend into.
        if (node->content) appendText(reinterpret_cast<const char*>(node->content));
        return false;
    }
    // Comments and other node types are dropped along with their children.
    if (node->type != XML_ELEMENT_NODE) return false;
    const std::string_view name = elementName(node);
    // A quote's source is no page footer, whatever its tag.
    const bool quoteSource = isQuote(top()) && (name == "footer" || name == "cite");
    // The root itself is never skipped, so a walk that starts at an element skip would reject
    // still reads it.
    if (node != root && !quoteSource && skip(node)) return false;
    return enterElement(node, name);
}

bool BlockBuilder::enterElement(xmlNode* element, std::string_view name) {
    // A picture is handled whole here, and its sources and img are not walked.
    if (name == "picture") {
        addImage(element);
        return false;
    }
    if (isInlineElement(name)) return enterInline(element, name);
    enterBlock(element, name);
    return true;
}

bool BlockBuilder::enterInline(xmlNode* element, std::string_view name) {
    if (name == "img") {
        addImage(element);
        return false;
    }
    if (name == "br") {
        // A <br> directly in a list, table or row is dropped.
        if (top().part == Part::holder || isLeaf(top().part)) {
            RunBuilder& runs = top().runs;
            // Two line breaks with nothing between them part paragraphs.
            if (runs.endsWithLineBreak() && top().part == Part::holder) {
                runs.dropTrailingLineBreak();
                boundary();
            } else {
                // In a leaf, or after text in a holder, a break stays a line break inside the same
                // paragraph.
                runs.appendLineBreak();
            }
        }
        return false;
    }
    // A credit set in a caption's line ("<span class=credit>").
    if (top().part == Part::caption && pictureTextNamed(element) == PictureText::credit) {
        open(Part::credit, element);
        return true;
    }
    const InlineKind kind = spanKind(name);
    // Unknown inline tags, and any span inside preformatted text, are walked for their text only.
    if (kind == InlineKind::text || top().part == Part::preformatted) return true;
    // Inside a list, table or row there is no line to hold a span.
    if (!isLeaf(top().part) && top().part != Part::holder) return true;
    std::string address;
    if (kind == InlineKind::link) {
        const std::string_view href = attributeView(element, "href");
        // A link with no href, or one that does not resolve to http(s), is kept as plain text.
        if (href.empty()) return true;
        address = m_resolver.resolveHttp(href).value_or("");
        if (address.empty()) return true;
    }
    top().runs.openSpan(kind, std::move(address));
    // The part's index is stored rather than a pointer, because m_open grows and shrinks.
    m_spans.push_back({element, m_open.size() - 1});
    return true;
}

void BlockBuilder::enterBlock(xmlNode* element, std::string_view name) {
    // Table sections are transparent, so their rows go straight to the table.
    if (name == "thead" || name == "tbody" || name == "tfoot") return;
    if (name == "table") {
        m_tables.push_back({element, isDataTable(element)});
        // A layout table only parts the line, and its content is walked as prose.
        if (!m_tables.back().data) return boundary();
    }
    const bool tablePart = name == "tr" || name == "td" || name == "th";
    // Rows and cells outside a data table only part lines.
    if (tablePart && !inDataTable()) return boundary();
    if (isLeaf(top().part)) {
        // Blocks inside a line only part it.
        if (top().part == Part::caption && openCaption(element, Part::credit)) return;
        return boundary();
    }
    if (name == "li") {
        // An item the builder opened itself for stray content ends when a real <li> arrives.
        if (isItem(top()) && !top().element) close();
        if (top().part == Part::list) return open(Part::holder, element, BlockKind::list);
    }
    if (name == "tr") {
        // Implicit cells and rows close first, so a <tr> after stray text starts a new row beside
        // them.
        closeImplicit();
        if (top().part == Part::table) return open(Part::row, element);
    }
    if (name == "td" || name == "th") {
        // A cell the builder opened closes before a real one. A cell with no row around it gets an
        // implicit row.
        if (top().part == Part::cell && !top().element) close();
        if (top().part == Part::table) open(Part::row, nullptr);
        if (top().part == Part::row) {
            open(Part::cell, element);
            top().header = name == "th";
            return;
        }
    }
    // A block between a list's items or a table's cells gets an implicit item or cell around it.
    ensureContentPlace();
    if (name == "table") return open(Part::table, element, BlockKind::table);
    if (name == "ul" || name == "ol") {
        open(Part::list, element, BlockKind::list);
        top().block.list().ordered = name == "ol";
        return;
    }
    if (isHeadingElement(name)) {
        open(Part::heading, element, BlockKind::heading);
        // The tag name's digit gives the level, so "h3" gives 3.
        top().block.level = name[1] - '0';
        return;
    }
    if (name == "pre") return open(Part::preformatted, element, BlockKind::preformatted);
    if (name == "blockquote") {
        open(Part::holder, element, BlockKind::quote);
        top().block.quote().citeAddress =
            m_resolver.resolveHttp(attributeView(element, "cite")).value_or("");
        return;
    }
    if (name == "figure" || isNamedFigure(element))
        return open(Part::holder, element, BlockKind::figure);
    if (name == "figcaption" && openCaption(element, Part::caption)) return;
    // A table's <caption> becomes a line block of its own.
    if (name == "caption" && m_tables.size() > 0) return open(Part::line, element);
    if ((name == "footer" || name == "cite") && isQuote(top())) return open(Part::cite, element);
    // Other elements named as captions or credits are tried only after all the tags above.
    if (name != "figcaption" && openCaption(element, Part::caption)) return;
    // Any other block element, such as a <div> or <p>, just ends the current line.
    boundary();
}

// A caption or credit opens where there is a picture for it: the figure
// being built, or one that just came. Named ones without a picture, when
// short, and any <figcaption> stay out of the prose: the walk skips them.
bool BlockBuilder::openCaption(const xmlNode* element, Part part) {
    const bool figcaption = elementName(element) == "figcaption";
    PictureText named = pictureTextNamed(element);
    // A credit is asked for only from inside a caption, and the element must be named a credit.
    if (part == Part::credit && named != PictureText::credit) return false;
    // A caption needs a <figcaption> or a caption name. A <figcaption> also skips the length test
    // below.
    if (part == Part::caption && !figcaption && named == PictureText::none) return false;
    if (!figcaption && !isCaptionLength(element)) return false;
    // An element named as a credit, tried as a caption, becomes a credit.
    if (part == Part::caption && named == PictureText::credit) part = Part::credit;
    if (captionTarget()) {
        open(part, element);
        return true;
    }
    // Nothing to hang it on: a leaf that keeps nothing.
    open(Part::credit, element);
    // With keeps off, closePictureText drops its text. The walk still goes inside, so that text
    // stays out of the prose.
    top().keeps = false;
    return true;
}

Block* BlockBuilder::captionTarget() {
    // Searches from the top down, passing over parts that are not holders.
    for (std::size_t i = m_open.size(); i-- > 0;) {
        Open& part = m_open[i];
        if (part.part == Part::holder && part.block.kind == BlockKind::figure) return &part.block;
        if (part.part != Part::holder) continue;
        // A figure that is the holder's last block, with no line text after it, takes the caption.
        if (!part.runs.hasText() && !part.blocks.empty() &&
            part.blocks.back().kind == BlockKind::figure)
            return &part.blocks.back();
        if (!part.runs.hasText() && !part.deferred.empty()) return &part.deferred.back();
        // The innermost holder decides, and outer ones are never looked at.
        return nullptr;
    }
    return nullptr;
}

void BlockBuilder::leave(xmlNode* node) {
    if (node->type != XML_ELEMENT_NODE) return;
    if (!m_spans.empty() && m_spans.back().element == node) {
        const std::size_t part = m_spans.back().part;
        m_spans.pop_back();
        // If the part has already closed, its span went with it.
        if (part < m_open.size()) m_open[part].runs.closeSpan();
        return;
    }
    if (!m_tables.empty() && m_tables.back().element == node) m_tables.pop_back();
    // Closes the part this element opened and every part above it. The search passes only parts
    // the builder opened itself and stops at the first part owned by another element, so an
    // unmatched end closes nothing outer. The bottom part is never checked.
    for (std::size_t i = m_open.size(); i-- > 1;) {
        if (m_open[i].element == node) {
            while (m_open.size() > i) close();
            return;
        }
        if (m_open[i].element) break;
    }
    const std::string_view name = elementName(node);
    // A block element without a part of its own, such as a <p> or <div>, ends its line when it
    // ends.
    if (!isInlineElement(name) && name != "thead" && name != "tbody" && name != "tfoot") boundary();
}

void BlockBuilder::appendText(std::string_view text) {
    // Preformatted text keeps its blanks and line ends as written.
    if (top().part == Part::preformatted) return top().runs.appendVerbatim(text);
    if (top().part == Part::list || top().part == Part::table || top().part == Part::row) {
        // Whitespace between the tags of a list or table is dropped.
        if (isBlankText(text)) return;
        ensureContentPlace();
    }
    top().runs.appendText(text);
}

// Text or a block inside a list or table, outside its items or cells,
// gets an item or cell of its own.
void BlockBuilder::ensureContentPlace() {
    if (top().part == Part::list) open(Part::holder, nullptr, BlockKind::list);
    if (top().part == Part::table) open(Part::row, nullptr);
    if (top().part == Part::row) open(Part::cell, nullptr);
}

void BlockBuilder::open(Part part, const xmlNode* element, BlockKind kind) {
    // Text pending in a holder's line becomes a paragraph first, so it keeps its place before the
    // new part.
    if (!isLeaf(top().part)) boundary();
    Open opened;
    opened.part = part;
    opened.element = element;
    opened.block.kind = kind;
    m_open.push_back(std::move(opened));
}

// The parts the builder opened itself close before a sibling of theirs.
void BlockBuilder::closeImplicit() {
    while (m_open.size() > 1 && !top().element) close();
}

void BlockBuilder::boundary() {
    Open& part = top();
    switch (part.part) {
        // In a holder a boundary ends the paragraph. In a heading, credit or cite it adds a blank.
        // In preformatted text, a cell, a caption or a line it adds a line break. A list, table or
        // row ignores it.
        case Part::holder:
            flushLine(part);
            break;
        case Part::heading:
        case Part::credit:
        case Part::cite:
            part.runs.appendSpace();
            break;
        case Part::preformatted:
        case Part::cell:
        case Part::caption:
        case Part::line:
            part.runs.appendLineBreak();
            break;
        default:
            break;
    }
}

void BlockBuilder::flushLine(Open& holder) {
    Runs runs = holder.runs.take();
    // A line with no text makes no paragraph.
    if (hasText(runs)) {
        holder.blocks.emplace_back();
        holder.blocks.back().runs = std::move(runs);
    }
    // Figures met while the line was open follow the paragraph they sat in.
    for (Block& figure : holder.deferred) holder.blocks.push_back(std::move(figure));
    holder.deferred.clear();
}

void BlockBuilder::emit(Block block) {
    Open& holder = nearestHolder();
    // Pending line text goes in before the block.
    flushLine(holder);
    holder.blocks.push_back(std::move(block));
}

BlockBuilder::Open* BlockBuilder::nearest(Part part) {
    for (std::size_t i = m_open.size(); i-- > 0;)
        if (m_open[i].part == part) return &m_open[i];
    return nullptr;
}

BlockBuilder::Open& BlockBuilder::nearestHolder() {
    for (std::size_t i = m_open.size(); i-- > 0;)
        if (m_open[i].part == Part::holder) return m_open[i];
    // The bottom part serves when no holder is open.
    return m_open.front();
}

bool BlockBuilder::isItem(const Open& part) {
    return part.part == Part::holder && part.block.kind == BlockKind::list;
}

void BlockBuilder::close() {
    Open closing = std::move(m_open.back());
    m_open.pop_back();
    while (!m_spans.empty() && m_spans.back().part >= m_open.size()) m_spans.pop_back();
    switch (closing.part) {
        case Part::holder:
            return closeHolder(closing);
        case Part::list:
            // Empty lists and tables leave no block. as_const reads the part without making one.
            if (!std::as_const(closing.block).list().items.empty()) emit(std::move(closing.block));
            return;
        case Part::table:
            if (!std::as_const(closing.block).table().rows.empty()) emit(std::move(closing.block));
            return;
        case Part::row:
            // A row with no cells, or with no table below it, leaves nothing.
            if (top().part == Part::table && !closing.cells.empty())
                top().block.table().rows.push_back({std::move(closing.cells)});
            return;
        case Part::cell:
            if (top().part == Part::row)
                top().cells.push_back({closing.runs.take(), closing.header});
            return;
        case Part::heading:
        case Part::preformatted:
        case Part::line:
            closing.block.runs = closing.runs.take();
            // A heading, preformatted block or line with no text is dropped.
            if (hasText(closing.block.runs)) emit(std::move(closing.block));
            return;
        default:
            // The remaining parts are captions, credits and quote sources.
            return closePictureText(closing);
    }
}

// A caption or credit goes to its figure; a quote's source to the quote.
void BlockBuilder::closePictureText(Open& closing) {
    Runs runs = closing.runs.take();
    // A leaf with keeps off, or one with no text, adds nothing.
    if (!closing.keeps || !hasText(runs)) return;
    if (closing.part == Part::cite) {
        // The source reaches the quote only when that quote is directly below, and it is flattened
        // to a string.
        if (isQuote(top())) top().block.quote().cite = plainOf(runs);
        return;
    }
    Block* figure = captionTarget();
    if (!figure) return;
    if (closing.part == Part::credit) {
        std::string& credit = figure->figure().credit;
        // Example: credits "Photo: A" and "Reuters" join as "Photo: A Reuters".
        credit += credit.empty() ? "" : " ";
        credit += plainOf(runs);
        return;
    }
    Runs& caption = figure->figure().caption;
    // Several captions of one figure are kept apart by a line break.
    if (!caption.empty()) caption.emplace_back(InlineKind::lineBreak);
    for (Inline& run : runs) caption.push_back(std::move(run));
}

void BlockBuilder::closeHolder(Open& closing) {
    flushLine(closing);
    if (isItem(closing)) {
        // An item with no blocks is dropped.
        if (closing.blocks.empty()) return;
        if (top().part == Part::list) {
            top().block.list().items.push_back({std::move(closing.blocks)});
            return;
        }
        // An item with no list below it lets its blocks into the holder as they are.
        for (Block& inner : closing.blocks) emit(std::move(inner));
        return;
    }
    if (closing.block.kind == BlockKind::quote) {
        Quote& quote = closing.block.quote();
        quote.blocks = std::move(closing.blocks);
        // A quote with neither blocks nor a source leaves nothing.
        if (!quote.blocks.empty() || !quote.cite.empty()) emit(std::move(closing.block));
        return;
    }
    closeFigure(closing.block, closing.blocks);
}

// A figure's picture, then what else it held: a table, a quote, code. Its
// loose text is about the picture: a caption when there is none.
void BlockBuilder::closeFigure(Block& figure, std::vector<Block>& inside) {
    Figure& part = figure.figure();
    const bool picture = !part.image.empty();
    std::vector<Block> others;
    for (Block& block : inside) {
        // With a picture and no caption yet, the first paragraph becomes the caption and later
        // paragraphs are dropped. Without a picture, the figure and all its paragraphs are
        // dropped, and only the other blocks remain.
        if (block.kind != BlockKind::paragraph)
            others.push_back(std::move(block));
        else if (picture && part.caption.empty())
            part.caption = std::move(block.runs);
    }
    if (picture) emit(std::move(figure));
    for (Block& block : others) emit(std::move(block));
}

void BlockBuilder::addImage(const xmlNode* element) {
    // An image with no usable address adds nothing.
    std::string address = imageAddress(element, m_resolver);
    if (address.empty()) return;
    const xmlNode* image = element;
    // The last <img> inside a picture supplies the alt text.
    if (elementName(element) == "picture")
        for (const xmlNode* child = element->children; child; child = child->next)
            if (elementName(child) == "img") image = child;
    RunBuilder alt;
    alt.appendText(attributeView(image, "alt"));
    Open& holder = nearestHolder();
    // The first image inside a figure holder becomes its picture. A later one falls through and
    // becomes a figure of its own.
    if (holder.block.kind == BlockKind::figure && holder.block.figure().image.empty()) {
        holder.block.figure().image = std::move(address);
        holder.block.figure().alt = plainOf(alt.take());
        return;
    }
    // A picture in a table of data is a flag or a logo.
    if (nearest(Part::cell)) return;
    Block figure(BlockKind::figure);
    figure.figure().image = std::move(address);
    figure.figure().alt = plainOf(alt.take());
    // At the start of a holder's line the figure goes in at once. Mid-line, or under a leaf such
    // as a heading, it waits in deferred. Example: "Text <img> more" gives the paragraph, then the
    // figure.
    if (&holder == &top() && !holder.runs.hasText()) {
        flushLine(holder);
        holder.blocks.push_back(std::move(figure));
    } else {
        holder.deferred.push_back(std::move(figure));
    }
}

bool BlockBuilder::isQuote(const Open& part) {
    return part.part == Part::holder && part.block.kind == BlockKind::quote;
}

bool BlockBuilder::inDataTable() const {
    return !m_tables.empty() && m_tables.back().data;
}

}  // namespace bm
