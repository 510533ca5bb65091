// extractArticle over any page: every text of the Article is UTF-8 with no
// line break but as a run of its own, addresses are absolute http(s),
// headings are of levels 1 to 6; its plain text is in the book's form
// (paragraphs apart by "\r\r", no break leading or trailing) and reads back
// the same; its JSON is one valid JSON object; its spool form reads back
// the same. The same bytes as a spool form: nothing, or an article whose
// texts are UTF-8 and whose form reads back the same.
#include <cctype>
#include <optional>
#include <string>

#include "article/article.h"
#include "fuzz_checks.h"
#include "html/html_document.h"

namespace {

using namespace bm;

// lines is true only for preformatted runs, the one place where '\n' is allowed. CR and NUL are
// refused everywhere.
void checkText(std::string_view text, const char* what, bool lines = false) {
    fuzz::require(fuzz::isUtf8(text), what, text);
    for (const char c : text)
        fuzz::require((c != '\n' || lines) && c != '\r' && c != '\0',
                      "texts hold no line break (but preformatted ones) or NUL", text);
}

// An empty address counts as none and passes.
void checkAddress(std::string_view address) {
    fuzz::require(
        address.empty() || address.starts_with("http://") || address.starts_with("https://"),
        "addresses are absolute http(s)", address);
    checkText(address, "an address is UTF-8");
}

// Recurses into children. Only kinds other than text and lineBreak may hold child runs, and every
// text run must hold at least one byte.
void checkRuns(const Runs& runs, bool lines = false) {
    for (const Inline& run : runs) {
        if (run.kind == InlineKind::text) {
            fuzz::require(!run.text.empty(), "a text run is never empty");
            checkText(run.text, "a run's text is UTF-8", lines);
        }
        if (run.kind == InlineKind::link) checkAddress(run.address());
        fuzz::require(run.children().empty() ||
                          (run.kind != InlineKind::text && run.kind != InlineKind::lineBreak),
                      "only spans hold runs");
        checkRuns(run.children(), lines);
    }
}

// Calls list(), quote(), table() and figure() on every block, whatever its kind, so it relies on
// those accessors answering for any block. Only a preformatted block's own runs may hold '\n';
// captions and cells may not.
void checkBlocks(const std::vector<Block>& blocks) {
    for (const Block& block : blocks) {
        checkRuns(block.runs, block.kind == BlockKind::preformatted);
        if (block.kind == BlockKind::heading)
            fuzz::require(block.level >= 1 && block.level <= 6, "a heading's level is 1 to 6");
        for (const ListItem& item : block.list().items) {
            fuzz::require(!item.blocks.empty(), "a list item holds blocks");
            checkBlocks(item.blocks);
        }
        checkBlocks(block.quote().blocks);
        checkText(block.quote().cite, "a cite is UTF-8");
        checkAddress(block.quote().citeAddress);
        for (const TableRow& row : block.table().rows)
            for (const TableCell& cell : row.cells) checkRuns(cell.runs);
        checkAddress(block.figure().image);
        checkText(block.figure().alt, "an alt text is UTF-8");
        checkText(block.figure().credit, "a credit is UTF-8");
        checkRuns(block.figure().caption);
    }
}

// A JSON value, by the grammar of RFC 8259; at ends past it.
bool jsonValue(std::string_view json, std::size_t& at, int depth);

// Skips only the four whitespace characters JSON allows between tokens.
void skipBlanks(std::string_view json, std::size_t& at) {
    while (at < json.size() &&
           (json[at] == ' ' || json[at] == '\t' || json[at] == '\n' || json[at] == '\r'))
        ++at;
}

bool jsonString(std::string_view json, std::size_t& at) {
    if (at >= json.size() || json[at] != '"') return false;
    for (++at; at < json.size(); ++at) {
        const auto c = static_cast<unsigned char>(json[at]);
        if (c == '"') {
            ++at;
            return true;
        }
        if (c < 0x20) return false;
        if (c != '\\') continue;
        if (++at >= json.size()) return false;
        const char escaped = json[at];
        if (escaped == 'u') {
            for (int k = 0; k < 4; ++k)
                if (++at >= json.size() || !std::isxdigit(static_cast<unsigned char>(json[at])))
                    return false;
        } else if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos) {
            return false;
        }
    }
    return false;
}

// Expects at on the opening bracket. An empty sequence closes at once. Otherwise members must be
// separated by commas, so in "[1,]" the member after the comma meets ']' and fails.
template <typename Member>
bool jsonSequence(std::string_view json, std::size_t& at, char close, Member&& member) {
    ++at;
    skipBlanks(json, at);
    if (at < json.size() && json[at] == close) return ++at, true;
    for (;;) {
        if (!member()) return false;
        skipBlanks(json, at);
        if (at >= json.size()) return false;
        if (json[at] == close) return ++at, true;
        if (json[at] != ',') return false;
        ++at;
        skipBlanks(json, at);
    }
}

// Nesting deeper than 1000 is refused, keeping recursion bounded on hostile input.
bool jsonValue(std::string_view json, std::size_t& at, int depth) {
    skipBlanks(json, at);
    if (at >= json.size() || depth > 1000) return false;
    const char c = json[at];
    if (c == '"') return jsonString(json, at);
    if (c == '{')
        return jsonSequence(json, at, '}', [&] {
            if (!jsonString(json, at)) return false;
            skipBlanks(json, at);
            if (at >= json.size() || json[at] != ':') return false;
            ++at;
            return jsonValue(json, at, depth + 1);
        });
    if (c == '[')
        return jsonSequence(json, at, ']', [&] { return jsonValue(json, at, depth + 1); });
    // substr stops at the end of the input, so a truncated word such as "tru" does not match.
    for (const std::string_view word : {"true", "false", "null"})
        if (json.substr(at, word.size()) == word) return at += word.size(), true;
    // Reads an optional minus and then digits, and must end on a digit, so "-" alone fails.
    const std::size_t start = at;
    if (json[at] == '-') ++at;
    while (at < json.size() && std::isdigit(static_cast<unsigned char>(json[at]))) ++at;
    return at > start && std::isdigit(static_cast<unsigned char>(json[at - 1]));
}

// The top level must start with '{', and only blanks may follow the value to the end.
void checkJson(const std::string& json) {
    fuzz::require(fuzz::isUtf8(json), "the JSON is UTF-8", json);
    std::size_t at = 0;
    const bool valid = json.front() == '{' && jsonValue(json, at, 0);
    skipBlanks(json, at);
    fuzz::require(valid && at == json.size(), "the JSON is one valid object", json);
}

// Reads the spool bytes back and compares the result through its JSON, then writes it again and
// requires identical bytes. This checks both the reader and the writer.
void checkSpooled(const Article& article, const std::string& json) {
    const std::string bytes = articleBytes(article);
    const std::optional<Article> read = articleFromBytes(bytes);
    fuzz::require(read.has_value(), "the spool form reads back", bytes);
    fuzz::require(articleJson(*read) == json, "the spool form reads back the same", bytes);
    fuzz::require(articleBytes(*read) == bytes, "the spool form writes the same again", bytes);
}

// Reads the raw input as a spool form. A refusal is acceptable, but anything accepted must pass
// the same JSON and round-trip checks as an extracted article.
void checkSpoolBytes(std::string_view bytes) {
    const std::optional<Article> read = articleFromBytes(bytes);
    if (!read) return;
    for (const std::string* field :
         {&read->headline, &read->published, &read->siteName, &read->language, &read->leadImage})
        fuzz::require(fuzz::isUtf8(*field), "a spooled field is UTF-8", *field);
    const std::string json = articleJson(*read);
    checkJson(json);
    checkSpooled(*read, json);
}

}  // namespace

// The same bytes are fed first to the spool reader and then to the HTML extractor. The fixed page
// address gives relative links a base, so every address should come out absolute.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkSpoolBytes(fuzz::bytesOf(data, size));
    HtmlDocument document(fuzz::bytesOf(data, size));
    const Article article = extractArticle(document, "https://news.example/2026/story.html");
    for (const std::string* field :
         {&article.headline, &article.published, &article.siteName, &article.language})
        checkText(*field, "a field is UTF-8");
    for (const std::string& byline : article.bylines) checkText(byline, "a byline is UTF-8");
    checkAddress(article.leadImage);
    checkBlocks(article.blocks);

    // The plain text must be in the book's form: CR breaks only, at most two in a row and none at
    // either end. Reading it back and writing it again must give it unchanged.
    const std::string text = articlePlainText(article);
    fuzz::require(fuzz::isUtf8(text), "article text is UTF-8", text);
    fuzz::require(text.find('\n') == std::string::npos, "article text breaks lines by CR only",
                  text);
    fuzz::require(text.find("\r\r\r") == std::string::npos, "no more than two breaks in a row",
                  text);
    fuzz::require(text.empty() || (text.front() != '\r' && text.back() != '\r'),
                  "no break leads or trails", text);
    fuzz::require(articlePlainText(articleFromPlainText(text)) == text,
                  "the plain text reads back the same", text);

    const std::string json = articleJson(article);
    checkJson(json);
    checkSpooled(article, json);
    return 0;
}
