#include "harvest/page_text.h"

#include <algorithm>

#include <libxml/tree.h>

#include "html/html_document.h"
#include "text/ascii.h"
#include "text/failure.h"
#include "text/strip_tags.h"

namespace bm {
namespace {

constexpr std::string_view kTextStart = "<!-- TextStart -->";
constexpr std::string_view kTextEnd = "<!-- TextEnd -->";

}  // namespace

namespace {

// A <title> inside these is no page title: SVG and MathML have titles of
// their own, and a template's content is inert.
bool hidesPageTitle(std::string_view name) {
    return name == "svg" || name == "math" || name == "template";
}

// The first <title> in document order outside SVG, MathML and templates.
// The head comes first in the tree, so one in the head wins over any later.
const xmlNode* pageTitleElement(const xmlNode* root) {
    for (const xmlNode* element = root; element;) {
        const std::string_view name = elementName(element);
        if (name == "title") return element;
        element = nextElement(element, root, !hidesPageTitle(name));
    }
    return nullptr;
}

// A Content-Language value may list several languages; the first stands
// for the page.
std::string firstListed(std::string_view languages) {
    return ascii::collapseBlanks(languages.substr(0, languages.find(',')));
}

std::string metaContentLanguage(const xmlNode* root) {
    for (const xmlNode* element = root; element;) {
        const std::string_view name = elementName(element);
        if (name == "meta" &&
            ascii::toLower(attributeValue(element, "http-equiv")) == "content-language") {
            return firstListed(attributeValue(element, "content"));
        }
        element = nextElement(element, root, name != "template");
    }
    return {};
}

}  // namespace

std::optional<std::string> pageTitle(std::string_view utf8Page) {
    return pageTitle(HtmlDocument(utf8Page));
}

// Markup inside a title is dropped with its tags (a browser would show it
// as written); real titles carry none, and this reads better in a book.
std::optional<std::string> pageTitle(const HtmlDocument& document) {
    const xmlNode* title = pageTitleElement(document.root());
    if (!title) return std::nullopt;
    return ascii::collapseBlanks(textContent(title));
}

std::string pageLanguage(const HtmlDocument& document) {
    const xmlNode* root = document.root();
    for (const char* attribute : {"lang", "xml:lang"}) {
        std::string language = ascii::collapseBlanks(attributeValue(root, attribute));
        if (!language.empty()) return language;
    }
    return metaContentLanguage(root);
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
    const std::size_t end = page.find(kTextEnd, start);
    if (end == std::string_view::npos) {
        throw Failure(failure::kInvalidArgument,
                      "The page has no \"<!-- TextEnd -->\" marker after its start marker");
    }
    return stripTags(page.substr(start, end - start));
}

}  // namespace bm
