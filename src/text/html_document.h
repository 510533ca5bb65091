#pragma once

#include <string>
#include <string_view>

typedef struct _xmlDoc xmlDoc;
typedef struct _xmlNode xmlNode;

namespace bm {

// One HTML page parsed by libxml2's HTML parser into a tree, the way a
// browser recovers from broken markup. The bytes must be UTF-8 already (see
// charset.h); a <meta charset> in them is not obeyed again. Any bytes are
// accepted: the worst page gives an empty tree, never a failure.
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

}  // namespace bm
