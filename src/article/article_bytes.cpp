/*
 * Turns an Article into one byte string and back: a magic prefix, the article's texts, then its
 * blocks written depth first, each block a kind byte followed by its own fields. Numbers are
 * LEB128 and texts are a length followed by their bytes. The put functions recurse through blocks,
 * lists, tables and runs, and ArticleReader consumes a view from the front in exactly the same
 * order, so a change to any put function needs the matching change in the reader. Reading gives no
 * article at all on the first short, out-of-range or non-UTF-8 field, on nesting too deep, or on
 * bytes left over.
 */
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "article/article.h"
#include "text/charset.h"

namespace bm {

namespace {

// The form opens with these bytes; the last is its version, so that a spool
// written by another build of the form is refused, not misread.
constexpr std::string_view kMagic{"BMA\x01", 4};

// Blocks and spans nest at most this deep when read back: an extracted
// article nests no deeper than its page's tree (512 levels), and a bound
// keeps the reader's recursion small whatever the bytes say.
constexpr int kDeepestNesting = 1024;

// Integers as LEB128: seven bits a byte, low bits first.
void putNumber(std::uint64_t value, std::string& out) {
    // For example 300 writes 0xAC (its low seven bits, 0x2C, with the high bit set to say more
    // follows) and then 0x02.
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

void putText(std::string_view text, std::string& out) {
    putNumber(text.size(), out);
    out.append(text);
}

// One byte per kind; the reader refuses any byte above the last kind it knows, so a kind added
// after it needs the reader's bound raised too.
void putKind(auto kind, std::string& out) {
    out += static_cast<char>(kind);
}

void putRuns(const Runs& runs, std::string& out) {
    putNumber(runs.size(), out);
    for (const Inline& run : runs) {
        putKind(run.kind, out);
        // Text carries its string, a line break carries nothing, and every other kind carries
        // child runs, a link writing its address first; inlineRun reads the same three shapes.
        if (run.kind == InlineKind::text) {
            putText(run.text, out);
        } else if (run.kind != InlineKind::lineBreak) {
            if (run.kind == InlineKind::link) putText(run.address(), out);
            putRuns(run.children(), out);
        }
    }
}

void putBlocks(const std::vector<Block>& blocks, std::string& out);

void putTable(const Table& table, std::string& out) {
    putNumber(table.rows.size(), out);
    for (const TableRow& row : table.rows) {
        putNumber(row.cells.size(), out);
        for (const TableCell& cell : row.cells) {
            // Written as 0 or 1; flag on the reader side refuses any other byte.
            out += static_cast<char>(cell.header);
            putRuns(cell.runs, out);
        }
    }
}

void putBlock(const Block& block, std::string& out) {
    putKind(block.kind, out);
    switch (block.kind) {
        // Level 3 writes 6 and level -1 writes 1; after the level, a heading's runs are written as
        // a paragraph's are.
        case BlockKind::heading:
            // Zigzag, so that any level, even a wrong one, reads back.
            putNumber((static_cast<std::uint32_t>(block.level) << 1) ^
                          static_cast<std::uint32_t>(block.level >> 31),
                      out);
            [[fallthrough]];
        case BlockKind::paragraph:
        case BlockKind::preformatted:
            return putRuns(block.runs, out);
        case BlockKind::list:
            // Ordered flag, item count, then each item's blocks as a nested block sequence.
            out += static_cast<char>(block.list().ordered);
            putNumber(block.list().items.size(), out);
            for (const ListItem& item : block.list().items) putBlocks(item.blocks, out);
            return;
        case BlockKind::quote:
            putBlocks(block.quote().blocks, out);
            // The quoted blocks come before both cite texts, the order block() reads them in.
            putText(block.quote().cite, out);
            return putText(block.quote().citeAddress, out);
        case BlockKind::table:
            return putTable(block.table(), out);
        case BlockKind::figure:
            putText(block.figure().image, out);
            putText(block.figure().alt, out);
            putRuns(block.figure().caption, out);
            return putText(block.figure().credit, out);
    }
}

void putBlocks(const std::vector<Block>& blocks, std::string& out) {
    putNumber(blocks.size(), out);
    for (const Block& block : blocks) putBlock(block, out);
}

// Reads the form back. Each read says whether it held; the first that
// fails fails the whole, and nothing read is trusted before its bounds are
// checked: a count is at most the bytes left, since every element takes one.
class ArticleReader {
public:
    explicit ArticleReader(std::string_view bytes) : m_rest(bytes) {}

    // Fields are read in the order articleBytes writes them; the final empty check refuses bytes
    // left after the blocks.
    bool article(Article& article) {
        return magic() && text(article.headline) && texts(article.bylines) &&
               text(article.published) && text(article.siteName) && text(article.language) &&
               text(article.leadImage) && blocks(article.blocks) && m_rest.empty();
    }

private:
    bool magic() {
        if (!m_rest.starts_with(kMagic)) return false;
        m_rest.remove_prefix(kMagic.size());
        return true;
    }

    bool number(std::uint64_t& value) {
        value = 0;
        // Ten bytes at most, covering shifts 0 to 63; a tenth byte that still has its high bit set
        // fails.
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_rest.empty()) return false;
            const auto byte = static_cast<std::uint8_t>(m_rest.front());
            m_rest.remove_prefix(1);
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return true;
        }
        return false;
    }

    bool count(std::size_t& value) {
        std::uint64_t read = 0;
        // For a text the count is its byte length, so a count above what remains also catches a
        // text cut short.
        if (!number(read) || read > m_rest.size()) return false;
        value = static_cast<std::size_t>(read);
        return true;
    }

    // The byte is consumed even when it is above most; the read then fails and the caller stops.
    bool byte(std::uint8_t& value, std::uint8_t most) {
        if (m_rest.empty()) return false;
        value = static_cast<std::uint8_t>(m_rest.front());
        m_rest.remove_prefix(1);
        return value <= most;
    }

    bool flag(bool& value) {
        std::uint8_t read = 0;
        if (!byte(read, 1)) return false;
        value = read == 1;
        return true;
    }

    bool text(std::string& value) {
        std::size_t size = 0;
        if (!count(size)) return false;
        // Cannot come up short: count already bounded size by the bytes that remain.
        const std::string_view read = m_rest.substr(0, size);
        if (!isValidUtf8(read)) return false;
        value.assign(read);
        m_rest.remove_prefix(size);
        return true;
    }

    // Elements are added as they are read, not made ahead by their count:
    // what a count claims costs nothing until the bytes hold it.
    template <typename Value, typename Read>
    bool sequence(std::vector<Value>& values, Read&& read) {
        std::size_t size = 0;
        if (!count(size)) return false;
        // Each element is appended before it is read, so a failed read leaves a partial element
        // behind; articleFromBytes then drops the whole article.
        for (std::size_t i = 0; i < size; ++i)
            if (!read(values.emplace_back())) return false;
        return true;
    }

    bool texts(std::vector<std::string>& values) {
        return sequence(values, [&](std::string& value) { return text(value); });
    }

    // Runs and blocks nest: each level down is counted, and too deep fails.
    bool deeper() { return ++m_depth <= kDeepestNesting; }

    // A nested runs or blocks call adds one level, so a list in a quote in the article's blocks is
    // three deep; on failure the level is not given back, which does not matter because reading
    // stops.
    bool runs(Runs& values) {
        if (!deeper() || !sequence(values, [&](Inline& run) { return inlineRun(run); }))
            return false;
        --m_depth;
        return true;
    }

    bool inlineRun(Inline& run) {
        std::uint8_t kind = 0;
        // Any byte above InlineKind::link is refused, so link must stay the last inline kind.
        if (!byte(kind, static_cast<std::uint8_t>(InlineKind::link))) return false;
        run.kind = static_cast<InlineKind>(kind);
        if (run.kind == InlineKind::text) return text(run.text);
        if (run.kind == InlineKind::lineBreak) return true;
        if (run.kind == InlineKind::link && !text(run.address())) return false;
        return runs(run.children());
    }

    bool blocks(std::vector<Block>& values) {
        if (!deeper() || !sequence(values, [&](Block& value) { return block(value); }))
            return false;
        --m_depth;
        return true;
    }

    bool block(Block& value) {
        std::uint8_t kind = 0;
        // Likewise figure bounds the block kinds.
        if (!byte(kind, static_cast<std::uint8_t>(BlockKind::figure))) return false;
        value.kind = static_cast<BlockKind>(kind);
        switch (value.kind) {
            case BlockKind::heading:
                if (!level(value.level)) return false;
                [[fallthrough]];
            case BlockKind::paragraph:
            case BlockKind::preformatted:
                return runs(value.runs);
            case BlockKind::list:
                return list(value.list());
            case BlockKind::quote:
                return blocks(value.quote().blocks) && text(value.quote().cite) &&
                       text(value.quote().citeAddress);
            case BlockKind::table:
                return table(value.table());
            case BlockKind::figure:
                return text(value.figure().image) && text(value.figure().alt) &&
                       runs(value.figure().caption) && text(value.figure().credit);
        }
        // Reached only for a value within the bound that has no case above.
        return false;
    }

    bool level(int& value) {
        std::uint64_t read = 0;
        // Values wider than 32 bits are refused before decoding; 6 reads back as 3 and 1 as -1.
        if (!number(read) || read > std::numeric_limits<std::uint32_t>::max()) return false;
        const auto zigzag = static_cast<std::uint32_t>(read);
        value = static_cast<int>((zigzag >> 1) ^ (0u - (zigzag & 1)));
        return true;
    }

    bool list(List& value) {
        return flag(value.ordered) &&
               sequence(value.items, [&](ListItem& item) { return blocks(item.blocks); });
    }

    bool table(Table& value) {
        // A row count, then for each row a cell count, each bounded by the bytes that remain.
        return sequence(value.rows, [&](TableRow& row) {
            return sequence(row.cells,
                            [&](TableCell& cell) { return flag(cell.header) && runs(cell.runs); });
        });
    }

    std::string_view m_rest;
    int m_depth = 0;
};

}  // namespace

// Bylines are a count followed by each text, the shape texts() reads back.
std::string articleBytes(const Article& article) {
    std::string out(kMagic);
    putText(article.headline, out);
    putNumber(article.bylines.size(), out);
    for (const std::string& byline : article.bylines) putText(byline, out);
    putText(article.published, out);
    putText(article.siteName, out);
    putText(article.language, out);
    putText(article.leadImage, out);
    putBlocks(article.blocks, out);
    return out;
}

// Nothing partial escapes: any failed read gives nullopt.
std::optional<Article> articleFromBytes(std::string_view bytes) {
    Article article;
    if (!ArticleReader(bytes).article(article)) return std::nullopt;
    return article;
}

}  // namespace bm
