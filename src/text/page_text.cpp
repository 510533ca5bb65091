/*
 * Pulls text out of a page. The title and the lang attribute come from a libxml2 tree, and the
 * marked body is found by plain search between two comment markers and then passed to stripTags.
 * Title and language both go through collapsedBlanks, which squeezes each run of blanks to one
 * space and drops blanks at both ends.
 */
#include "text/page_text.h"

#include <algorithm>

#include <libxml/tree.h>

#include "text/ascii.h"
#include "text/failure.h"
#include "text/html_document.h"

namespace bm {
namespace {

constexpr std::string_view kTextStart = "<!-- TextStart -->";
constexpr std::string_view kTextEnd = "<!-- TextEnd -->";

}  // namespace

namespace {

// Depth-first in document order: a node is tested before its own children, and its children before
// its later siblings, so the first match anywhere in the page wins.
const xmlNode* firstElementNamed(const xmlNode* node, std::string_view name) {
    for (; node; node = node->next) {
        if (elementName(node) == name) return node;
        if (const xmlNode* found = firstElementNamed(node->children, name)) return found;
    }
    return nullptr;
}

std::string collapsedBlanks(std::string_view text) {
    std::string out;
    bool blank = false;
    for (const char c : text) {
        if (ascii::isBlank(c)) {
            // A blank only raises a flag, and only once something has been written, so leading
            // blanks vanish. Trailing blanks vanish because the space is written only before the
            // next non-blank: "  a \n b " gives "a b".
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

}  // namespace

std::optional<std::string> pageTitle(std::string_view utf8Page) {
    return pageTitle(HtmlDocument(utf8Page));
}

std::optional<std::string> pageTitle(const HtmlDocument& document) {
    const xmlNode* title = firstElementNamed(document.root(), "title");
    // No <title> gives nothing, while an empty <title></title> gives "".
    if (!title) return std::nullopt;
    // The content joins the text of every node under <title> into a copy that must be released
    // with xmlFree.
    xmlChar* content = xmlNodeGetContent(title);
    std::string text = content ? collapsedBlanks(reinterpret_cast<const char*>(content)) : "";
    xmlFree(content);
    return text;
}

std::string pageLanguage(const HtmlDocument& document) {
    const xmlNode* root = document.root();
    // With no root element, attributeValue gives "", so the language is then empty.
    return std::string(collapsedBlanks(attributeValue(root, "lang")));
}

bool hasTextMarkers(std::string_view page) {
    return page.find(kTextStart) != std::string_view::npos;
}

std::string pageBody(std::string_view page) {
    const std::size_t open = page.find(kTextStart);
    if (open == std::string_view::npos) {
        throw Failure(failure::kInvalidArgument, "The page has no \"<!-- TextStart -->\" marker");
    }
    const std::size_t start = open + kTextStart.size();
    // The end marker is searched for only after the first start marker, so an end marker earlier
    // in the page is never taken.
    const std::size_t end = page.find(kTextEnd, start);
    if (end == std::string_view::npos) {
        throw Failure(failure::kInvalidArgument,
                      "The page has no \"<!-- TextEnd -->\" marker after its start marker");
    }
    return stripTags(page.substr(start, end - start));
}

std::string toLowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), ascii::lower);
    return lower;
}

}  // namespace bm
