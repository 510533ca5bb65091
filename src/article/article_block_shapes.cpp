#include "article/article_block_shapes.h"

#include <libxml/tree.h>

#include <string_view>

#include "article/article_elements.h"
#include "article/article_text_measure.h"
#include "article/article_tree_walk.h"
#include "html/html_document.h"

namespace bm {

namespace {

// A shape is judged on at most this many nodes: enough for any caption or
// the first rows of a table, and a bound on the work for every element.
constexpr int kMostNodesLooked = 400;
// A cell of data holds a value, a name, a sentence or two: more text, or a
// second paragraph, and the table lays out prose.
constexpr float kMostDataCellCharacters = 400;
constexpr int kMostDataCellParagraphs = 1;
// A caption is a sentence or three; more is prose that happens to be named
// so.
constexpr float kMostCaptionCharacters = 300;

// Calls visit(node) for node and those under it in document order until
// it returns false or the bound is reached; false when it stopped early.
template <typename Visit>
bool visitBounded(const xmlNode* root, Visit&& visit) {
    int visited = 0;
    bool stopped = false;
    walkTree(
        const_cast<xmlNode*>(root),
        [&](xmlNode* node) {
            if (stopped || ++visited > kMostNodesLooked || !visit(node)) stopped = true;
            return !stopped;
        },
        [](xmlNode*) {});
    return !stopped;
}

bool hasWordPart(std::string_view words, std::string_view part) {
    return words.find(part) != std::string_view::npos;
}

std::string lowerWords(const xmlNode* element) {
    std::string words(attributeView(element, "class"));
    words += ' ';
    words += attributeView(element, "id");
    for (char& c : words)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return words;
}

}  // namespace

bool isDataTable(const xmlNode* table) {
    if (attributeView(table, "role") == "presentation") return false;
    const xmlNode* cell = nullptr;
    float cellCharacters = 0;
    int cellParagraphs = 0;
    bool data = true;
    visitBounded(table, [&](const xmlNode* node) {
        if (node->type == XML_TEXT_NODE) {
            if (cell && node->content)
                cellCharacters +=
                    measureText(reinterpret_cast<const char*>(node->content)).characters;
            data = cellCharacters <= kMostDataCellCharacters;
            return data;
        }
        const std::string_view name = elementName(node);
        if (node != table && name == "table") data = false;
        if (isHeadingElement(name)) data = false;
        if (name == "td" || name == "th") {
            cell = node;
            cellCharacters = 0;
            cellParagraphs = 0;
        } else if (cell && (name == "p" || name == "div" || name == "ul" || name == "ol")) {
            data = ++cellParagraphs <= kMostDataCellParagraphs;
        }
        return data;
    });
    return data;
}

bool holdsImage(const xmlNode* element) {
    bool found = false;
    visitBounded(element, [&](const xmlNode* node) {
        const std::string_view name = elementName(node);
        found = name == "img" || name == "picture";
        return !found;
    });
    return found;
}

PictureText pictureTextNamed(const xmlNode* element) {
    if (!element->properties) return PictureText::none;
    const std::string words = lowerWords(element);
    if (hasWordPart(words, "credit") || hasWordPart(words, "copyright") ||
        hasWordPart(words, "photographer") || hasWordPart(words, "attribution"))
        return PictureText::credit;
    if (hasWordPart(words, "caption")) return PictureText::caption;
    return PictureText::none;
}

bool isNamedFigure(const xmlNode* element) {
    return pictureTextNamed(element) != PictureText::none && holdsImage(element) &&
           isCaptionLength(element);
}

bool isCaptionLength(const xmlNode* element) {
    float characters = 0;
    const bool whole = visitBounded(element, [&](const xmlNode* node) {
        if (node->type == XML_TEXT_NODE && node->content)
            characters += measureText(reinterpret_cast<const char*>(node->content)).characters;
        return characters <= kMostCaptionCharacters;
    });
    return whole;
}

}  // namespace bm
