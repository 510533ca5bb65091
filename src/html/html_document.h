#pragma once

#include <functional>
#include <string>
#include <string_view>

typedef struct _xmlDoc xmlDoc;
typedef struct _xmlNode xmlNode;

namespace bm {

// One HTML page parsed by libxml2's HTML parser into a tree, the way a
// browser recovers from broken markup. The bytes must be UTF-8 already (see
// charset.h); a <meta charset> in them is not obeyed again. Any bytes are
// accepted: the worst page gives an empty tree, never a failure; a NUL byte
// or an invalid UTF-8 sequence reads as U+FFFD, so all text in the tree is
// valid UTF-8. Character references in text and attribute values read as
// HTML reads them (its whole table of names, its rules for numbers and for
// names without ";": see entities.h), but that a reference to a character
// XML has no place for (a C0 control other than tab, line feed and carriage
// return; U+FFFE, U+FFFF) is dropped, as libxml2 drops such a character in
// text. Script and style contents stay as written. A tag name keeps its
// prefix ("o:p"), as in a browser. What follows "</html>" stays in the page
// (at the end of the <html> element, after the body), so the page has one
// root element. Elements nest at most 512 deep (the root is at depth 1):
// deeper ones are made siblings of the element at that depth, as Chrome
// does, so a walk over the tree may recurse per level.
class HtmlDocument {
public:
    explicit HtmlDocument(std::string_view utf8Page);
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    // The <html> element, or null for a page that yielded no element.
    xmlNode* root() const;
    xmlDoc* doc() const { return m_doc; }

private:
    xmlDoc* m_doc = nullptr;
};

// The tag name of an element in lower case ("" for other nodes).
std::string_view elementName(const xmlNode* node);
// An attribute's value, or nothing ("" and absent differ: see hasAttribute).
std::string attributeValue(const xmlNode* node, const char* name);
bool hasAttribute(const xmlNode* node, const char* name);

// The element after node in document order, staying inside scope (node
// itself or one of its ancestors): node's first child element when
// intoChildren, else the next element after node's subtree; null past the
// end of scope. Loops over it visit a tree without recursion:
//   for (xmlNode* e = root; e; e = nextElement(e, root, !skip(e))) ...
xmlNode* nextElement(const xmlNode* node, const xmlNode* scope, bool intoChildren = true);

// The text of node and everything under it, as the parser decoded it.
std::string textContent(const xmlNode* node);

// An element's start as scanHtmlElements reports it: its lower-case name,
// its attributes as name, value, name, value, ..., null (or null for none),
// and its depth in the tree (1 for <html>).
using ElementStart =
    std::function<void(std::string_view name, const char* const* attributes, int depth)>;

// Reads the page with the parser and the rules of HtmlDocument, but builds
// no tree: onStart and onEnd see every element's start and end in document
// order, balanced, as the tree would hold them (except that no depth limit
// applies). About half the cost of a tree, for callers that need none.
void scanHtmlElements(std::string_view utf8Page, const ElementStart& onStart,
                      const std::function<void()>& onEnd);

}  // namespace bm
