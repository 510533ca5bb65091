/*
 * Turns the tree under an element into the book's plain text in one non-recursive walk. enter()
 * writes text nodes and asks for breaks when an element opens, and leave() asks for them when it
 * closes. A wanted break is only held in m_pending, merged with others by strength, and written
 * just before the next character. So breaks never lead or trail, and several blocks closing at
 * once give a single paragraph break. m_preDepth counts the open <pre> elements, which keep their
 * blanks and newlines.
 */
#include "article/article_writer.h"

#include <libxml/tree.h>

#include <algorithm>
#include <iterator>

#include "article/article_elements.h"
#include "article/article_tree_walk.h"
#include "html/html_document.h"

namespace bm {

namespace {

// Elements whose text stands apart from its neighbours by a blank only:
// table cells in a row, the tokens of a formula.
constexpr std::string_view kSpacedNames[] = {"td", "th", "mi", "mo", "mn", "ms", "mtext"};

bool isSpaced(std::string_view name) {
    return std::find(std::begin(kSpacedNames), std::end(kSpacedNames), name) !=
           std::end(kSpacedNames);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

}  // namespace

// Every field is reset, so one writer can serve many calls.
std::string ArticleWriter::write(xmlNode* root, const Skip& skip) {
    m_text.clear();
    m_pending = Break::none;
    m_preDepth = 0;
    m_skipped = nullptr;
    if (!root) return {};
    walkTree(
        root, [&](xmlNode* node) { return enter(node, root, skip); },
        [&](xmlNode* node) { leave(node); });
    return std::move(m_text);
}

bool ArticleWriter::enter(xmlNode* node, xmlNode* root, const Skip& skip) {
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
        if (!node->content) return false;
        const std::string_view text = reinterpret_cast<const char*>(node->content);
        if (m_preDepth > 0)
            appendPreformatted(text);
        else
            appendText(text);
        return false;
    }
    if (node->type != XML_ELEMENT_NODE) return false;
    // The root is never offered to skip. A skipped element still gets leave(), since walkTree
    // calls it for nodes whose children were not visited, so it is remembered here.
    if (node != root && skip(node)) {
        m_skipped = node;
        return false;
    }
    const std::string_view name = elementName(node);
    if (name == "br") {
        requestLineBreak();
    } else if (isSpaced(name)) {
        requestBreak(Break::space);
    } else if (!isInlineElement(name)) {
        requestBreak(Break::paragraph);
        if (name == "pre") ++m_preDepth;
    }
    return true;
}

void ArticleWriter::leave(xmlNode* node) {
    if (node->type != XML_ELEMENT_NODE) return;
    const std::string_view name = elementName(node);
    if (isSpaced(name)) {
        requestBreak(Break::space);
    } else if (!isInlineElement(name)) {
        requestBreak(Break::paragraph);
        // A skipped <pre> was never counted in.
        if (name == "pre" && node != m_skipped) --m_preDepth;
    }
}

// A no-break space collapses with the blanks around it: in a book it only
// spaces words, and a paragraph of nothing else ("<p>&nbsp;</p>") is none.
void ArticleWriter::appendText(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A no-break space is the UTF-8 pair C2 A0. It counts as one blank, so "a&nbsp; b" gives
        // "a b".
        if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
            requestBreak(Break::space);
            ++i;
        } else if (isBlank(c)) {
            requestBreak(Break::space);
        } else {
            appendCharacter(c);
        }
    }
}

// Each newline becomes a line break, and a '\r' is dropped, so "\r\n" gives one break. Two
// newlines in a row part paragraphs.
void ArticleWriter::appendPreformatted(std::string_view text) {
    for (char c : text) {
        if (c == '\n')
            requestLineBreak();
        else if (c != '\r')
            appendCharacter(c);
    }
}

void ArticleWriter::appendCharacter(char c) {
    // Blanks inside <pre> come here directly. Those before any text are dropped, so the text never
    // starts with one.
    if (m_text.empty() && m_preDepth > 0 && isBlank(c)) return;
    // Before the first character, a pending break is dropped without being written. After the last
    // one, nothing writes it.
    if (!m_text.empty()) {
        switch (m_pending) {
            case Break::paragraph:
                m_text += "\r\r";
                break;
            case Break::line:
                m_text += '\r';
                break;
            case Break::space:
                m_text += ' ';
                break;
            case Break::none:
                break;
        }
    }
    m_pending = Break::none;
    m_text += c;
}

void ArticleWriter::requestBreak(Break wanted) {
    // The Break values are ordered none < space < line < paragraph, so the strongest wanted break
    // wins: a space asked for after a paragraph end leaves the paragraph.
    m_pending = std::max(m_pending, wanted);
}

// Two line breaks with nothing between them part paragraphs.
void ArticleWriter::requestLineBreak() {
    // A space between two <br> keeps the pending line break, since line outranks space. So "<br>
    // <br>" still gives "\r\r".
    m_pending = m_pending == Break::line ? Break::paragraph : std::max(m_pending, Break::line);
}

}  // namespace bm
