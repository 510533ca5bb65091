#include "html/html_document.h"

#include <libxml/HTMLparser.h>
#include <libxml/SAX2.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "html/reference_respelling.h"
#include "text/charset.h"

namespace bm {

namespace {

const char* asChars(const xmlChar* text) {
    return reinterpret_cast<const char*>(text);
}

// Chrome's parser nests no deeper than this and makes deeper elements
// siblings; doing the same keeps every walk over the tree, recursive ones
// included, within a known depth.
constexpr int kMaxDepth = 512;

// Moves first and the siblings after it, in their order, into parent
// right after `after`, or at the front when that is null. Relinked by
// hand: libxml2's own moves merge a text node into a text beside it, and
// free it.
void moveRun(xmlNode* first, xmlNode* parent, xmlNode* after) {
    xmlNode* from = first->parent;
    xmlNode* last = from->last;
    if (first->prev) {
        first->prev->next = nullptr;
    } else {
        from->children = nullptr;
    }
    from->last = first->prev;
    for (xmlNode* node = first; node; node = node->next) node->parent = parent;
    xmlNode* next = after ? after->next : parent->children;
    last->next = next;
    if (next) {
        next->prev = last;
    } else {
        parent->last = last;
    }
    first->prev = after;
    if (after) {
        after->next = first;
    } else {
        parent->children = first;
    }
}

bool hasElementChild(const xmlNode* node) {
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) return true;
    }
    return false;
}

// Elements at the deepest level keep a text of their own (a title, a link's
// words) but no elements. Each node is lifted at most once, and looked at
// once more after, so this is linear in the tree.
void limitDepth(xmlNode* root) {
    int depth = 1;
    for (xmlNode* node = root; node;) {
        if (depth >= kMaxDepth && node->type == XML_ELEMENT_NODE && hasElementChild(node))
            moveRun(node->children, node->parent, node);
        if (node->children && depth < kMaxDepth) {
            node = node->children;
            ++depth;
            continue;
        }
        while (node != root && !node->next) {
            node = node->parent;
            --depth;
        }
        node = node == root ? nullptr : node->next;
    }
}

// The page as the parser must get it. libxml2 takes a NUL for the end of
// the page and drops all after it, and it passes invalid UTF-8 on into the
// tree; a browser reads on, with U+FFFD in their place. Most pages need no
// copy.
std::string_view parserReady(std::string_view page, std::string& copy) {
    const bool hasNul = page.find('\0') != std::string_view::npos;
    if (!hasNul && isValidUtf8(page)) return page;
    copy = validUtf8(page);
    if (hasNul) {
        std::string withoutNuls;
        withoutNuls.reserve(copy.size() + 16);
        for (const char c : copy) {
            if (c == '\0') {
                withoutNuls += "\xEF\xBF\xBD";
            } else {
                withoutNuls += c;
            }
        }
        copy = std::move(withoutNuls);
    }
    return copy;
}

// One parse of the page by libxml2's HTML parser with the given element
// callbacks; what else it does is up to parser->sax. Returns the tree, if
// the callbacks build one.
xmlDoc* parse(htmlParserCtxtPtr parser, std::string_view utf8Page) {
    std::string copy;
    std::string respelled;
    const std::string_view page = respellReferences(parserReady(utf8Page, copy), respelled);
    // libxml2 counts in int; a page past that is no page anyone reads.
    const int size =
        page.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(page.size());
    // NONET: nothing a page says makes the parser fetch; the errors of a
    // recovering parse are no one's business.
    // The bytes were decoded before (charset.h), so a page converted from
    // windows-1252 may still say <meta charset="iso-8859-1">. Naming UTF-8
    // here installs the decoder up front, and libxml2 2.9 switches only when
    // it has none; IGNORE_ENC makes the parser skip the meta hint outright,
    // so no version decodes the page twice.
    // HUGE: without it libxml2 stops the whole parse at a text of 10 MB or
    // at 256 open elements, which old pages full of unclosed <font> reach;
    // the depth is bounded below instead.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_NONET | HTML_PARSE_COMPACT | HTML_PARSE_IGNORE_ENC |
                        XML_PARSE_HUGE;
    return htmlCtxtReadMemory(parser, page.data(), size, nullptr, "UTF-8", options);
}

// The parser's own tree building, noting the deepest nesting on the way so
// that only the rare deep page is walked to be flattened. libxml2 drops a
// prefix from a tag name ("o:p" becomes "p"); a browser keeps the whole
// name, so an "a0:a" is no anchor, and neither is it here.
void startElementNotingDepth(void* context, const xmlChar* name, const xmlChar** attributes) {
    auto* parser = static_cast<htmlParserCtxtPtr>(context);
    xmlSAX2StartElement(context, name, attributes);
    if (name && std::strchr(asChars(name), ':') && parser->node) xmlNodeSetName(parser->node, name);
    int& deepest = *static_cast<int*>(parser->_private);
    deepest = std::max(deepest, parser->nodeNr);
}

bool belongsInHead(const xmlNode* node) {
    if (node->type == XML_TEXT_NODE) {
        for (const xmlChar* c = node->content; c && *c; ++c)
            if (!std::strchr(" \t\n\r\f", *c)) return false;
        return true;
    }
    if (node->type != XML_ELEMENT_NODE) return true;
    static constexpr std::string_view kHeadElements[] = {"title",  "meta", "link",     "style",
                                                         "script", "base", "noscript", "template"};
    return std::find(std::begin(kHeadElements), std::end(kHeadElements), elementName(node)) !=
           std::end(kHeadElements);
}

xmlNode* childNamed(xmlNode* parent, std::string_view name) {
    for (xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
        if (elementName(child) == name) return child;
    return nullptr;
}

// Moves node to the end of parent's children. xmlAddChild would merge a
// text node into a text before it, and free it.
void appendChild(xmlNode* parent, xmlNode* node) {
    xmlUnlinkNode(node);
    node->parent = parent;
    node->prev = parent->last;
    node->next = nullptr;
    if (parent->last) {
        parent->last->next = node;
    } else {
        parent->children = node;
    }
    parent->last = node;
}

// libxml2 starts a second <html> for what follows "</html>" (trackers,
// links a site appends), which no walk from the root sees; a browser reads
// all of it into the page. Here the later root's children follow the first
// root's, so the tree keeps the order and the depths the parser met. A
// later root that is no <html> would go in whole, a level deeper: true then.
bool mergeLaterRoots(xmlNode* root) {
    bool deeper = false;
    for (xmlNode* later = root->next; later;) {
        xmlNode* next = later->next;
        if (later->type == XML_ELEMENT_NODE && elementName(later) == "html") {
            if (later->children) moveRun(later->children, root, root->last);
            xmlUnlinkNode(later);
            xmlFreeNode(later);
        } else if (later->type == XML_ELEMENT_NODE) {
            appendChild(root, later);
            deeper = true;
        }
        later = next;
    }
    return deeper;
}

// Whether node comes before later among the children of their parent.
bool comesBefore(const xmlNode* node, const xmlNode* later) {
    for (const xmlNode* sibling = node->next; sibling; sibling = sibling->next) {
        if (sibling == later) return true;
    }
    return false;
}

// libxml2 knows HTML 4 only: an <article> or <main> that comes before any
// body element of HTML 4, on a page that leaves out <body>, stays in the
// head. A browser starts the body there; so does this, moving that element
// and all after it in the head to the front of the body.
void startBodyWhereABrowserWould(xmlNode* root) {
    xmlNode* head = childNamed(root, "head");
    if (!head) return;
    xmlNode* first = head->children;
    while (first && belongsInHead(first)) first = first->next;
    if (!first) return;
    xmlNode* body = childNamed(root, "body");
    if (!body)
        body = xmlAddNextSibling(
            head,
            xmlNewDocNode(root->doc, nullptr, reinterpret_cast<const xmlChar*>("body"), nullptr));
    // A <head> tag after the body ("</body><head>...") is one a browser
    // ignores: what libxml2 put in it stays where it stood, in page order,
    // so what moves out goes after the head elements it kept.
    if (comesBefore(head, body)) {
        moveRun(first, body, nullptr);
    } else {
        moveRun(first, root, head);
    }
}

struct ParserFree {
    void operator()(htmlParserCtxtPtr parser) const { htmlFreeParserCtxt(parser); }
};

}  // namespace

HtmlDocument::HtmlDocument(std::string_view utf8Page) {
    const std::unique_ptr<htmlParserCtxt, ParserFree> parser(htmlNewParserCtxt());
    if (!parser || !parser->sax) return;
    int deepest = 0;
    parser->_private = &deepest;
    parser->sax->startElement = startElementNotingDepth;
    m_doc = parse(parser.get(), utf8Page);
    if (!root()) return;
    // The body is settled before later roots join: what they hold came
    // after all of the first root, and stays after it, wherever the body
    // starts.
    startBodyWhereABrowserWould(root());
    const bool deeper = mergeLaterRoots(root());
    if (deepest + (deeper ? 1 : 0) > kMaxDepth) limitDepth(root());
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

xmlNode* nextElement(const xmlNode* node, const xmlNode* scope, bool intoChildren) {
    const xmlNode* at = node;
    bool descend = intoChildren;
    while (at) {
        const xmlNode* step = descend && at->type == XML_ELEMENT_NODE ? at->children : nullptr;
        if (!step) {
            while (at && at != scope && !at->next) at = at->parent;
            if (!at || at == scope) return nullptr;
            step = at->next;
        }
        if (step->type == XML_ELEMENT_NODE) return const_cast<xmlNode*>(step);
        // Text, comments and the like hold no elements in an HTML tree.
        at = step;
        descend = false;
    }
    return nullptr;
}

std::string textContent(const xmlNode* node) {
    if (!node) return {};
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? asChars(content) : "";
    xmlFree(content);
    return text;
}

namespace {

// The depth an element has in the tree once later roots are merged into
// the first (see mergeLaterRoots): the parser's, but one more in a later
// root that is no <html>.
class TreeDepth {
public:
    int of(std::string_view name, int depth) {
        if (depth == 1) {
            m_shift = m_rootSeen && name != "html" ? 1 : 0;
            m_rootSeen = true;
        }
        return depth + m_shift;
    }

private:
    bool m_rootSeen = false;
    int m_shift = 0;
};

struct ElementScan {
    const ElementStart& onStart;
    const std::function<void()>& onEnd;
    TreeDepth depth;
};

void scanStart(void* context, const xmlChar* name, const xmlChar** attributes) {
    auto* parser = static_cast<htmlParserCtxtPtr>(context);
    auto& scan = *static_cast<ElementScan*>(parser->_private);
    const std::string_view elementName = name ? asChars(name) : "";
    scan.onStart(elementName, reinterpret_cast<const char* const*>(attributes),
                 scan.depth.of(elementName, parser->nameNr));
}

void scanEnd(void* context, const xmlChar*) {
    auto* parser = static_cast<htmlParserCtxtPtr>(context);
    static_cast<const ElementScan*>(parser->_private)->onEnd();
}

}  // namespace

void scanHtmlElements(std::string_view utf8Page, const ElementStart& onStart,
                      const std::function<void()>& onEnd) {
    const std::unique_ptr<htmlParserCtxt, ParserFree> parser(htmlNewParserCtxt());
    if (!parser || !parser->sax) return;
    ElementScan scan{onStart, onEnd, {}};
    parser->_private = &scan;
    // Only the element events: no document, no text, no tree.
    *parser->sax = htmlSAXHandler{};
    parser->sax->startElement = scanStart;
    parser->sax->endElement = scanEnd;
    if (xmlDoc* none = parse(parser.get(), utf8Page)) xmlFreeDoc(none);
}

}  // namespace bm
