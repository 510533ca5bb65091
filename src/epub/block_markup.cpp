/*
 * Turns an article's block tree into XHTML text appended to a caller's string. Blocks and runs are
 * written by mutually recursive append methods. A block with no visible text is dropped before any
 * markup is written, and later steps rely on that. Two flags on the object change how nested runs
 * are written: one stops links from nesting, the other keeps line breaks raw inside pre.
 * surveyBlocks is meant to be called first, so the highest heading level it finds can be passed to
 * the constructor.
 */
#include "epub/block_markup.h"

#include <algorithm>

#include "epub/link_target.h"
#include "epub/xml_text.h"
#include "text/ascii.h"

namespace bm::epub {
namespace {

// The chapter's own title is the h1; an article's headings go under it,
// and deeper than h4 a reader's sizes no longer tell them apart.
constexpr int kTopHeading = 2;
constexpr int kDeepestHeading = 4;

// A run that is not text counts only through its children, so a link or emphasis around blanks
// counts as empty.
bool hasText(const Runs& runs) {
    return std::any_of(runs.begin(), runs.end(), [](const Inline& run) {
        if (run.kind == InlineKind::text) return !ascii::trimBlanks(run.text).empty();
        return hasText(run.children());
    });
}

// Declared ahead because the Block and vector overloads call each other for lists and quotes.
bool hasText(const std::vector<Block>& blocks);

bool hasText(const Block& block) {
    switch (block.kind) {
        case BlockKind::paragraph:
        case BlockKind::heading:
        case BlockKind::preformatted:
            return hasText(block.runs);
        case BlockKind::list:
            return std::any_of(block.list().items.begin(), block.list().items.end(),
                               [](const ListItem& item) { return hasText(item.blocks); });
        case BlockKind::quote:
            // A quote that has only a citation still counts as having text.
            return hasText(block.quote().blocks) || !ascii::trimBlanks(block.quote().cite).empty();
        case BlockKind::table:
            return std::any_of(
                block.table().rows.begin(), block.table().rows.end(), [](const TableRow& row) {
                    return std::any_of(row.cells.begin(), row.cells.end(),
                                       [](const TableCell& cell) { return hasText(cell.runs); });
                });
        case BlockKind::figure:
            return true;  // its image, or its caption, decides when written
    }
    // Reached only for a kind the switch does not list.
    return false;
}

bool hasText(const std::vector<Block>& blocks) {
    return std::any_of(blocks.begin(), blocks.end(),
                       [](const Block& block) { return hasText(block); });
}

// The search goes into list items and quotes but not into tables; highestHeading takes the
// smallest positive level, so levels 3 and then 2 give 2.
void surveyInto(const std::vector<Block>& blocks, BlockSurvey& survey) {
    for (const Block& block : blocks) {
        if (block.kind == BlockKind::figure) survey.hasFigure = true;
        if (block.kind == BlockKind::heading && block.level > 0 &&
            (survey.highestHeading == 0 || block.level < survey.highestHeading))
            survey.highestHeading = block.level;
        if (block.kind == BlockKind::list) {
            for (const ListItem& item : block.list().items) surveyInto(item.blocks, survey);
        }
        if (block.kind == BlockKind::quote) surveyInto(block.quote().blocks, survey);
    }
}

void appendText(std::string& out, std::string_view text) {
    appendEscaped(out, cleanText(text));
}

}  // namespace

BlockSurvey surveyBlocks(const std::vector<Block>& blocks) {
    BlockSurvey survey;
    surveyInto(blocks, survey);
    return survey;
}

BlockMarkup::BlockMarkup(std::string& out, const BookImages& images, int highestHeading)
    : m_out(out), m_images(images), m_highestHeading(std::max(highestHeading, 1)) {}

void BlockMarkup::appendBlocks(const std::vector<Block>& blocks) {
    for (const Block& block : blocks) appendBlock(block);
}

void BlockMarkup::appendBlock(const Block& block) {
    // Skipping empty blocks here guarantees that a list item passed on has at least one block and
    // that a table has at least one row with cells.
    if (!hasText(block)) return;
    switch (block.kind) {
        case BlockKind::paragraph:
            return appendParagraph(block.runs);
        case BlockKind::heading:
            return appendHeading(block);
        case BlockKind::list:
            return appendList(block.list());
        case BlockKind::quote:
            return appendQuote(block.quote());
        case BlockKind::preformatted:
            return appendPreformatted(block.runs);
        case BlockKind::table:
            return appendTable(block.table());
        case BlockKind::figure:
            return appendFigure(block.figure());
    }
}

void BlockMarkup::appendParagraph(const Runs& runs) {
    m_out += "<p dir=\"auto\">";
    appendRuns(runs);
    m_out += "</p>\n";
}

void BlockMarkup::appendHeading(const Block& heading) {
    // With highest level 3: level 3 becomes h2, level 4 becomes h3, and level 6 would be h5 but is
    // clamped to h4; a level above the highest is clamped up to h2.
    const int level =
        std::clamp(kTopHeading + heading.level - m_highestHeading, kTopHeading, kDeepestHeading);
    // The clamp keeps the level between 2 and 4, so a single digit is enough.
    const char digit = static_cast<char>('0' + level);
    m_out += "<h";
    m_out += digit;
    m_out += " dir=\"auto\">";
    appendRuns(heading.runs);
    m_out += "</h";
    m_out += digit;
    m_out += ">\n";
}

void BlockMarkup::appendList(const List& list) {
    m_out += list.ordered ? "<ol>\n" : "<ul>\n";
    for (const ListItem& item : list.items) appendListItem(item);
    m_out += list.ordered ? "</ol>\n" : "</ul>\n";
}

// An item's first paragraph is its own text, not a paragraph within it, so
// items sit as close as a list's lines should.
void BlockMarkup::appendListItem(const ListItem& item) {
    // Passing this check means item.blocks is not empty, so dereferencing rest below is valid.
    if (!hasText(item.blocks)) return;
    m_out += "<li dir=\"auto\">";
    auto rest = item.blocks.begin();
    if (rest->kind == BlockKind::paragraph) {
        appendRuns(rest->runs);
        ++rest;
        // A newline separates the inline text from blocks that follow it, and is written only when
        // such blocks exist.
        if (rest != item.blocks.end()) m_out += '\n';
    }
    for (; rest != item.blocks.end(); ++rest) appendBlock(*rest);
    m_out += "</li>\n";
}

void BlockMarkup::appendQuote(const Quote& quote) {
    m_out += "<blockquote>\n";
    appendBlocks(quote.blocks);
    const std::string cite = singleLine(quote.cite);
    if (!cite.empty()) {
        m_out += "<footer dir=\"auto\">\xE2\x80\x94 <cite>";
        appendLinkOrText(m_out, quote.citeAddress, cite);
        m_out += "</cite></footer>\n";
    }
    m_out += "</blockquote>\n";
}

void BlockMarkup::appendPreformatted(const Runs& runs) {
    // While the flag is set, line breaks are written as raw newlines; it is cleared afterwards, so
    // later paragraphs get <br/> again.
    m_preformatted = true;
    m_out += "<pre>";
    appendRuns(runs);
    m_out += "</pre>\n";
    m_preformatted = false;
}

void BlockMarkup::appendTable(const Table& table) {
    // Rows with no cells are dropped; because the table passed the text check, at least one row
    // remains, so rows.front() is valid.
    std::vector<const TableRow*> rows;
    for (const TableRow& row : table.rows) {
        if (!row.cells.empty()) rows.push_back(&row);
    }
    // The first row becomes a thead only when every one of its cells is a header cell.
    const bool headRow = std::all_of(rows.front()->cells.begin(), rows.front()->cells.end(),
                                     [](const TableCell& cell) { return cell.header; });
    m_out += "<table>\n";
    auto row = rows.begin();
    if (headRow) {
        m_out += "<thead>\n";
        appendTableRow(**row++);
        m_out += "</thead>\n";
    }
    // When the head row was the only row, no tbody is written.
    if (row != rows.end()) {
        m_out += "<tbody>\n";
        for (; row != rows.end(); ++row) appendTableRow(**row);
        m_out += "</tbody>\n";
    }
    m_out += "</table>\n";
}

void BlockMarkup::appendTableRow(const TableRow& row) {
    m_out += "<tr>";
    for (const TableCell& cell : row.cells) {
        m_out += cell.header ? "<th dir=\"auto\">" : "<td dir=\"auto\">";
        appendRuns(cell.runs);
        m_out += cell.header ? "</th>" : "</td>";
    }
    m_out += "</tr>\n";
}

void BlockMarkup::appendFigure(const Figure& figure) {
    const BookImages::Entry* image = m_images.find(figure.image);
    const std::string credit = singleLine(figure.credit);
    // A figure whose image the book does not hold is still written when it has caption text or a
    // credit.
    const bool captioned = hasText(figure.caption) || !credit.empty();
    if (image == nullptr && !captioned) return;
    m_out += "<figure>\n";
    if (image != nullptr) appendImage(*image, figure.alt);
    if (captioned) {
        m_out += "<figcaption dir=\"auto\">";
        appendRuns(figure.caption);
        if (!credit.empty()) {
            // The space goes between caption and credit only when the caption itself has text.
            if (hasText(figure.caption)) m_out += ' ';
            m_out += "<span class=\"credit\">";
            appendEscaped(m_out, credit);
            m_out += "</span>";
        }
        m_out += "</figcaption>\n";
    }
    m_out += "</figure>\n";
}

bool BlockMarkup::appendImageFigure(std::string_view address, std::string_view figureClass) {
    const BookImages::Entry* image = m_images.find(address);
    if (image == nullptr) return false;
    m_out += "<figure class=\"";
    m_out += figureClass;
    m_out += "\">\n";
    appendImage(*image, {});
    m_out += "</figure>\n";
    return true;
}

void BlockMarkup::appendImage(const BookImages::Entry& image, std::string_view alt) {
    m_out += "<img src=\"";
    m_out += image.file;
    m_out += "\" alt=\"";
    appendEscaped(m_out, singleLine(alt));
    // Size attributes are written only when both dimensions are positive.
    if (image.width > 0 && image.height > 0) {
        m_out += "\" width=\"" + std::to_string(image.width);
        m_out += "\" height=\"" + std::to_string(image.height);
    }
    m_out += "\"/>\n";
}

void BlockMarkup::appendRuns(const Runs& runs) {
    for (const Inline& run : runs) appendInline(run);
}

void BlockMarkup::appendInline(const Inline& run) {
    switch (run.kind) {
        case InlineKind::text:
            return appendText(m_out, run.text);
        case InlineKind::lineBreak:
            m_out += m_preformatted ? "\n" : "<br/>\n";
            return;
        case InlineKind::emphasis:
            return appendWrapped("em", run.children());
        case InlineKind::strong:
            return appendWrapped("strong", run.children());
        case InlineKind::code:
            return appendWrapped("code", run.children());
        case InlineKind::link:
            break;
    }
    // Inside a link the target is forced empty, so the children of a nested link are written as
    // plain runs and no anchor is ever opened inside another; an empty result from linkTarget also
    // leaves the children unlinked.
    const std::string target = m_insideLink ? std::string() : linkTarget(run.address());
    if (target.empty()) return appendRuns(run.children());
    m_out += "<a href=\"";
    appendEscaped(m_out, target);
    m_out += "\">";
    m_insideLink = true;
    appendRuns(run.children());
    m_insideLink = false;
    m_out += "</a>";
}

void BlockMarkup::appendWrapped(std::string_view element, const Runs& children) {
    // Formatting around no text is left off and only the children are written; for example, an
    // emphasis that holds only a line break writes just the break.
    if (!hasText(children)) return appendRuns(children);
    m_out += '<';
    m_out += element;
    m_out += '>';
    appendRuns(children);
    m_out += "</";
    m_out += element;
    m_out += '>';
}

}  // namespace bm::epub
