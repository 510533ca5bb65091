/*
 * Builders that tests use to make article runs and blocks by hand. Each starts from a default
 * Inline or Block, sets only the fields its kind needs and returns the result by value. Paragraph
 * is the base for heading and preformatted, which then change its kind. The text overload of
 * paragraph wraps its string in one text run.
 */
#include "article_building.h"

namespace bm::test {

// The run's kind is left at its default; only the text is set.
Inline textRun(std::string text) {
    Inline run;
    run.text = std::move(text);
    return run;
}

Inline lineBreak() {
    Inline run;
    run.kind = InlineKind::lineBreak;
    return run;
}

Inline styled(InlineKind kind, Runs children) {
    return Inline(kind, std::move(children));
}

Inline link(std::string address, Runs children) {
    return Inline(InlineKind::link, std::move(children), std::move(address));
}

Block paragraph(Runs runs) {
    Block block;
    block.runs = std::move(runs);
    return block;
}

// The string becomes a paragraph of exactly one text run.
Block paragraph(std::string text) {
    return paragraph(Runs{textRun(std::move(text))});
}

Block heading(int level, std::string text) {
    Block block = paragraph(std::move(text));
    block.kind = BlockKind::heading;
    block.level = level;
    return block;
}

// Each inner vector of blocks becomes one list item, in the order given.
Block list(bool ordered, std::vector<std::vector<Block>> items) {
    Block block;
    block.kind = BlockKind::list;
    block.list().ordered = ordered;
    for (auto& blocks : items) block.list().items.push_back({std::move(blocks)});
    return block;
}

Block quote(std::vector<Block> blocks, std::string cite, std::string citeAddress) {
    Block block;
    block.kind = BlockKind::quote;
    block.quote().blocks = std::move(blocks);
    block.quote().cite = std::move(cite);
    block.quote().citeAddress = std::move(citeAddress);
    return block;
}

Block preformatted(Runs runs) {
    Block block = paragraph(std::move(runs));
    block.kind = BlockKind::preformatted;
    return block;
}

// A leading # marks a header cell and is cut off, so "#Pier" gives a header cell reading "Pier".
// An empty row still adds a row, with no cells.
Block table(const std::vector<std::vector<std::string>>& rows) {
    Block block;
    block.kind = BlockKind::table;
    for (const auto& cells : rows) {
        TableRow row;
        for (const std::string& cell : cells) {
            const bool header = cell.starts_with('#');
            row.cells.push_back({Runs{textRun(header ? cell.substr(1) : cell)}, header});
        }
        block.table().rows.push_back(std::move(row));
    }
    return block;
}

// Credit defaults to empty in the header, so callers may leave it out.
Block figure(std::string image, std::string alt, Runs caption, std::string credit) {
    Block block;
    block.kind = BlockKind::figure;
    block.figure().image = std::move(image);
    block.figure().alt = std::move(alt);
    block.figure().caption = std::move(caption);
    block.figure().credit = std::move(credit);
    return block;
}

}  // namespace bm::test
