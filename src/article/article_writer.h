#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

typedef struct _xmlNode xmlNode;

namespace bm {

// Writes the text under an element in the book's plain form: each block
// (paragraph, heading, list item, quote, table row...) a paragraph, the
// paragraphs separated by "\r\r", a <br> a "\r" inside one (two in a row
// part paragraphs), blanks collapsed except in <pre>, table cells apart by
// a blank. No break leads or trails.
class ArticleWriter {
public:
    using Skip = std::function<bool(const xmlNode*)>;

    // The text under root, leaving out the elements (root excepted) for
    // which skip says so.
    std::string write(xmlNode* root, const Skip& skip);

private:
    enum class Break : std::uint8_t { none, space, line, paragraph };

    bool enter(xmlNode* node, xmlNode* root, const Skip& skip);
    void leave(xmlNode* node);
    void appendText(std::string_view text);
    void appendPreformatted(std::string_view text);
    void appendCharacter(char c);
    void requestBreak(Break wanted);
    void requestLineBreak();

    std::string m_text;
    Break m_pending = Break::none;
    int m_preDepth = 0;
    const xmlNode* m_skipped = nullptr;  // the element just left out, if any
};

}  // namespace bm
