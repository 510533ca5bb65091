#include "text/html_document.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <climits>

namespace bm {

namespace {

const char* asChars(const xmlChar* text) {
    return reinterpret_cast<const char*>(text);
}

}  // namespace

HtmlDocument::HtmlDocument(std::string_view utf8Page) {
    // libxml2 counts in int; a page past that is no page anyone reads.
    const int size = utf8Page.size() > static_cast<std::size_t>(INT_MAX)
                         ? INT_MAX
                         : static_cast<int>(utf8Page.size());
    // NONET: nothing a page says makes the parser fetch; the errors of a
    // recovering parse are no one's business.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_NONET | HTML_PARSE_COMPACT;
    m_doc = htmlReadMemory(utf8Page.data(), size, nullptr, "UTF-8", options);
}

HtmlDocument::~HtmlDocument() {
    if (m_doc) xmlFreeDoc(m_doc);
}

xmlNode* HtmlDocument::root() const {
    return m_doc ? xmlDocGetRootElement(m_doc) : nullptr;
}

std::string_view elementName(const xmlNode* node) {
    if (!node || node->type != XML_ELEMENT_NODE || !node->name) return {};
    return asChars(node->name);
}

std::string attributeValue(const xmlNode* node, const char* name) {
    if (!node || node->type != XML_ELEMENT_NODE) return {};
    xmlChar* value = xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return {};
    std::string text(asChars(value));
    xmlFree(value);
    return text;
}

bool hasAttribute(const xmlNode* node, const char* name) {
    if (!node || node->type != XML_ELEMENT_NODE) return false;
    return xmlHasNsProp(node, reinterpret_cast<const xmlChar*>(name), nullptr) != nullptr;
}

}  // namespace bm
