/*
 * Turns article blocks into the book's plain text: paragraphs joined by "\r\r", and a line break
 * inside one written as "\r". The same append templates write either to a std::string or to a
 * PlainTextMeasure, which needs only empty() and append(). Lists and quotes give their own
 * paragraphs, each table row gives one paragraph with its cells joined by blanks, and figures give
 * nothing. articleFromPlainText reads such text back into blocks.
 */
#include <string>

#include "article/article.h"
#include "article/article_plain_text.h"
#include "article/article_runs.h"
#include "article/article_text_measure.h"

namespace bm {

namespace {

// Appends a paragraph of the book, or several where two line breaks in a
// row part it (in preformatted text): no blank or break at either end of
// any, so the text reads back as the same paragraphs.
template <typename Out>
void appendParagraph(std::string_view text, Out& out) {
    // For example, "\r a\r\r\rb " parts at the first "\r\r" into "\r a" and "\rb ", which are
    // trimmed to "a" and "b", so out gets "a\r\rb".
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\r", start);
        if (end == std::string_view::npos) end = text.size();
        std::size_t begin = start;
        std::size_t last = end;
        while (begin < last && (text[begin] == '\r' || text[begin] == ' ')) ++begin;
        while (last > begin && (text[last - 1] == '\r' || text[last - 1] == ' ')) --last;
        if (begin < last) {
            // The first paragraph gets no separator before it; for a measure, empty() means no
            // bytes counted yet.
            if (!out.empty()) out.append("\r\r");
            out.append(text.substr(begin, last - begin));
        }
        // After the last piece, end is the size, so start passes it and the loop ends.
        start = end + 2;
    }
}

template <typename Out>
void appendRuns(const Runs& runs, Out& out) {
    std::string text;
    appendPlain(runs, text);
    // Preformatted lines are apart by "\n" in their text.
    for (char& c : text)
        if (c == '\n') c = '\r';
    appendParagraph(text, out);
}

template <typename Out>
void appendBlocks(const std::vector<Block>& blocks, Out& out);

template <typename Out>
void appendTable(const Block& table, Out& out) {
    for (const TableRow& row : table.table().rows) {
        std::string line;
        for (const TableCell& cell : row.cells) {
            std::string text;
            appendPlain(cell.runs, text);
            // Breaks inside a cell become blanks, so the row stays one paragraph; empty cells are
            // skipped to avoid a double blank.
            for (char& c : text)
                if (c == '\r') c = ' ';
            if (text.empty()) continue;
            if (!line.empty()) line += ' ';
            line += text;
        }
        appendParagraph(line, out);
    }
}

template <typename Out>
void appendBlock(const Block& block, Out& out) {
    switch (block.kind) {
        case BlockKind::paragraph:
        case BlockKind::heading:
        case BlockKind::preformatted:
            return appendRuns(block.runs, out);
        case BlockKind::list:
            for (const ListItem& item : block.list().items) appendBlocks(item.blocks, out);
            return;
        case BlockKind::quote:
            appendBlocks(block.quote().blocks, out);
            // The cite follows as a paragraph of its own; an empty one adds nothing.
            return appendParagraph(block.quote().cite, out);
        case BlockKind::table:
            return appendTable(block, out);
        case BlockKind::figure:
            return;
    }
}

template <typename Out>
void appendBlocks(const std::vector<Block>& blocks, Out& out) {
    for (const Block& block : blocks) appendBlock(block, out);
}

// Splits the book's text at "\r\r" into paragraphs, each "\r" in one a
// line break.
Runs runsOf(std::string_view line) {
    Runs runs;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find('\r', start);
        if (end == std::string_view::npos) end = line.size();
        if (end > start)
            runs.emplace_back(InlineKind::text, std::string(line.substr(start, end - start)));
        if (end < line.size()) runs.emplace_back(InlineKind::lineBreak);
        start = end + 1;
    }
    return runs;
}

}  // namespace

std::string plainTextOf(const std::vector<Block>& blocks) {
    std::string out;
    appendBlocks(blocks, out);
    return out;
}

// The same walk as plainTextOf, but it counts bytes and feeds the language measure instead of
// building the string.
PlainTextMeasure measurePlainText(const std::vector<Block>& blocks) {
    PlainTextMeasure measure;
    appendBlocks(blocks, measure);
    return measure;
}

std::string articlePlainText(const Article& article) {
    return plainTextOf(article.blocks);
}

// Empty pieces, such as those between "\r\r\r\r", become no block. Reading back the output of
// plainTextOf restores paragraphs and line breaks but not spans or kinds.
Article articleFromPlainText(std::string_view text) {
    Article article;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\r", start);
        if (end == std::string_view::npos) end = text.size();
        Block paragraph;
        paragraph.runs = runsOf(text.substr(start, end - start));
        if (!paragraph.runs.empty()) article.blocks.push_back(std::move(paragraph));
        start = end + 2;
    }
    return article;
}

}  // namespace bm
