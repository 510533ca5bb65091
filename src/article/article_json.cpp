/*
 * Turns an Article into one JSON text. articleJson writes the headline, bylines, date, site,
 * language and lead image, then the blocks, each an object whose "kind" names it and whose other
 * members depend on that kind. writeBlocks and writeBlockMembers call each other for lists and
 * quotes, and writeRuns calls itself for nested inline runs, all feeding one JsonWriter that
 * tracks only whether a comma is due. Every value inside an object must follow a key call, and
 * each begin must meet its end, as the writer checks neither.
 */
#include <cstdint>
#include <string>

#include "article/article.h"

namespace bm {

namespace {

// A small writer of one JSON value: keys in order, strings escaped. The
// texts are valid UTF-8 already; controls are written as \u escapes.
class JsonWriter {
public:
    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    void key(std::string_view name) {
        separate();
        quoted(name);
        m_out += ':';
        m_afterKey = true;
    }
    void string(std::string_view text) {
        separate();
        quoted(text);
    }
    void number(int value) {
        separate();
        m_out += std::to_string(value);
    }
    void boolean(bool value) {
        separate();
        m_out += value ? "true" : "false";
    }
    std::string take() { return std::move(m_out); }

private:
    // Separates first, so an object or array that is a member value or an array element gets its
    // comma like any other value; the first value inside it then takes none.
    void open(char bracket) {
        separate();
        m_out += bracket;
        m_first = true;
    }
    // Leaves m_first false so the following sibling gets its comma; in [{},{}] the second object's
    // comma comes this way.
    void close(char bracket) {
        m_out += bracket;
        m_first = false;
    }
    // A comma before every value but the first of its object or array; none
    // after a key.
    void separate() {
        // The key already wrote the colon, and its own separate call already cleared m_first, so
        // the value right after it takes no comma.
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (!m_first) m_out += ',';
        m_first = false;
    }
    void quoted(std::string_view text) {
        m_out += '"';
        for (const char c : text) escape(c);
        m_out += '"';
    }
    void escape(char c) {
        static constexpr char kHex[] = "0123456789abcdef";
        const auto byte = static_cast<std::uint8_t>(c);
        if (c == '"' || c == '\\') {
            m_out += '\\';
            m_out += c;
        } else if (c == '\n') {
            m_out += "\\n";
        } else if (c == '\r') {
            m_out += "\\r";
        } else if (c == '\t') {
            m_out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            m_out += "\\u00";
            m_out += kHex[byte >> 4];
            m_out += kHex[byte & 0xF];
        } else {
            m_out += c;
        }
    }

    std::string m_out;
    // True right after an opening bracket, so the first value inside it takes no comma.
    bool m_first = true;
    // Set by key so that the member's value is not preceded by a comma.
    bool m_afterKey = false;
};

// Falls back to "text" when kind holds a value outside the listed enumerators.
const char* kindName(InlineKind kind) {
    switch (kind) {
        case InlineKind::text:
            return "text";
        case InlineKind::lineBreak:
            return "break";
        case InlineKind::emphasis:
            return "emphasis";
        case InlineKind::strong:
            return "strong";
        case InlineKind::code:
            return "code";
        case InlineKind::link:
            return "link";
    }
    return "text";
}

// Falls back to "paragraph" when kind holds a value outside the listed enumerators.
const char* kindName(BlockKind kind) {
    switch (kind) {
        case BlockKind::paragraph:
            return "paragraph";
        case BlockKind::heading:
            return "heading";
        case BlockKind::list:
            return "list";
        case BlockKind::quote:
            return "quote";
        case BlockKind::preformatted:
            return "preformatted";
        case BlockKind::table:
            return "table";
        case BlockKind::figure:
            return "figure";
    }
    return "paragraph";
}

// Each run becomes an object with its kind. Text runs carry their text and line breaks nothing
// more. The other kinds carry their nested runs, written by recursion, and links give their
// address before those runs.
void writeRuns(JsonWriter& json, const Runs& runs) {
    json.beginArray();
    for (const Inline& run : runs) {
        json.beginObject();
        json.key("kind");
        json.string(kindName(run.kind));
        if (run.kind == InlineKind::text) {
            json.key("text");
            json.string(run.text);
        } else if (run.kind != InlineKind::lineBreak) {
            if (run.kind == InlineKind::link) {
                json.key("address");
                json.string(run.address());
            }
            json.key("runs");
            writeRuns(json, run.children());
        }
        json.endObject();
    }
    json.endArray();
}

// Declared ahead because list items and quotes hold blocks, so writeBlockMembers recurses through
// it.
void writeBlocks(JsonWriter& json, const std::vector<Block>& blocks);

void writeTable(JsonWriter& json, const Block& table) {
    json.key("rows");
    json.beginArray();
    for (const TableRow& row : table.table().rows) {
        json.beginObject();
        json.key("cells");
        json.beginArray();
        for (const TableCell& cell : row.cells) {
            json.beginObject();
            json.key("header");
            json.boolean(cell.header);
            json.key("runs");
            writeRuns(json, cell.runs);
            json.endObject();
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
}

void writeFigure(JsonWriter& json, const Figure& figure) {
    json.key("image");
    json.string(figure.image);
    json.key("alt");
    json.string(figure.alt);
    json.key("caption");
    writeRuns(json, figure.caption);
    json.key("credit");
    json.string(figure.credit);
}

// Writes only the members after "kind"; the caller has opened the block's object and closes it
// afterwards.
void writeBlockMembers(JsonWriter& json, const Block& block) {
    switch (block.kind) {
        case BlockKind::heading:
            json.key("level");
            json.number(block.level);
            // A heading is written as a paragraph with a level: it writes "level" and then shares
            // the runs case.
            [[fallthrough]];
        case BlockKind::paragraph:
        case BlockKind::preformatted:
            json.key("runs");
            return writeRuns(json, block.runs);
        case BlockKind::list:
            json.key("ordered");
            json.boolean(block.list().ordered);
            json.key("items");
            json.beginArray();
            for (const ListItem& item : block.list().items) {
                json.beginObject();
                json.key("blocks");
                writeBlocks(json, item.blocks);
                json.endObject();
            }
            return json.endArray();
        case BlockKind::quote:
            json.key("blocks");
            writeBlocks(json, block.quote().blocks);
            json.key("cite");
            json.string(block.quote().cite);
            json.key("citeAddress");
            return json.string(block.quote().citeAddress);
        case BlockKind::table:
            return writeTable(json, block);
        case BlockKind::figure:
            return writeFigure(json, block.figure());
    }
}

void writeBlocks(JsonWriter& json, const std::vector<Block>& blocks) {
    json.beginArray();
    for (const Block& block : blocks) {
        json.beginObject();
        json.key("kind");
        json.string(kindName(block.kind));
        writeBlockMembers(json, block);
        json.endObject();
    }
    json.endArray();
}

}  // namespace

std::string articleJson(const Article& article) {
    JsonWriter json;
    json.beginObject();
    // Members come in a fixed order, and each is written even when empty, so every output has the
    // same top-level keys.
    json.key("headline");
    json.string(article.headline);
    json.key("bylines");
    json.beginArray();
    for (const std::string& byline : article.bylines) json.string(byline);
    json.endArray();
    json.key("published");
    json.string(article.published);
    json.key("siteName");
    json.string(article.siteName);
    json.key("language");
    json.string(article.language);
    json.key("leadImage");
    json.string(article.leadImage);
    json.key("blocks");
    writeBlocks(json, article.blocks);
    json.endObject();
    return json.take();
}

}  // namespace bm
