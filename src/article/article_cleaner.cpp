#include "article/article_cleaner.h"

#include <libxml/tree.h>

#include <cstdint>
#include <vector>

#include "article/article_elements.h"
#include "article/article_text_measure.h"
#include "article/article_tree_walk.h"
#include "html/html_document.h"

namespace bm {

namespace {

// Hidden or misplaced prose is the page's when there is at least this much
// of it (in characters of paragraphs)...
constexpr float kLeastHeldProse = 500;
// ...and more of it than the page shows around it.
constexpr float kHeldProseShare = 1.0f;

// The text of elements that hold code or a form's value, never a page's
// prose, however it is nested.
bool holdsRawText(std::string_view name) {
    return name == "script" || name == "style" || name == "textarea" || name == "title" ||
           name == "option" || name == "select" || name == "head";
}

// The characters of a text node that stands in a paragraph.
float paragraphCharacters(const xmlNode* text) {
    if (!text->content || !text->parent) return 0;
    const std::string_view parent = elementName(text->parent);
    if (parent != "p" && parent != "li" && !isInlineElement(parent)) return 0;
    return measureText(reinterpret_cast<const char*>(text->content)).characters;
}

struct Noise {
    xmlNode* element;
    float prose;
};

bool isNoise(const xmlNode* node) {
    return node->type == XML_COMMENT_NODE || node->type == XML_PI_NODE ||
           (node->type == XML_ELEMENT_NODE && isNoiseElement(node));
}

enum class Under : std::uint8_t { all, shown };

// The prose in paragraphs under root: all of it, or what the page shows
// (outside its noise).
float paragraphProse(xmlNode* root, Under under) {
    float prose = 0;
    walkTree(
        root,
        [&](xmlNode* node) {
            if (node->type == XML_TEXT_NODE) prose += paragraphCharacters(node);
            if (node->type != XML_ELEMENT_NODE || holdsRawText(elementName(node))) return false;
            return under == Under::all || node == root || !isNoise(node);
        },
        [](xmlNode*) {});
    return prose;
}

}  // namespace

// A page may hold its text where no reader looks: in a hidden element that
// a script shows once the page has streamed in, in a <template> or
// <noscript> of a page drawn by script, or inside an icon or a button that
// a broken tag left open around the rest of the page. Such an element
// stays when it holds more prose than all the page shows besides. The page's
// own prose is measured only on a page with so much hidden.
void removeNoise(xmlNode* root) {
    if (!root) return;
    std::vector<Noise> noise;
    bool mayHoldPage = false;
    walkTree(
        root,
        [&](xmlNode* node) {
            if (node == root) return true;
            if (!isNoise(node)) return true;
            const bool mayHoldProse = node->type == XML_ELEMENT_NODE && node->children &&
                                      !holdsRawText(elementName(node));
            noise.push_back({node, mayHoldProse ? paragraphProse(node, Under::all) : 0});
            mayHoldPage = mayHoldPage || noise.back().prose >= kLeastHeldProse;
            return false;
        },
        [](xmlNode*) {});
    const float shown = mayHoldPage ? paragraphProse(root, Under::shown) : 0;
    // Never inside one another: the walk does not enter what it collects.
    std::vector<xmlNode*> held;
    for (const Noise& found : noise) {
        if (found.prose >= kLeastHeldProse && found.prose > kHeldProseShare * shown) {
            held.push_back(found.element);
            continue;
        }
        xmlUnlinkNode(found.element);
        xmlFreeNode(found.element);
    }
    // What such an element holds is read as any part of the page, its own
    // noise left out.
    for (xmlNode* element : held) removeNoise(element);
}

}  // namespace bm
