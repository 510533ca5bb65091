#include "article/article_title.h"

#include <libxml/tree.h>

#include "article/article_tree_walk.h"
#include "html/html_document.h"

namespace bm {

namespace {

// A heading that holds at least this share of the title's characters (or
// the title of the heading's) is the title, give or take the site's name.
constexpr double kLeastCommonShare = 0.5;

bool isWordByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80;
}

// The first <title> element, wherever a broken head let it fall, but not
// one of a drawing's.
const xmlNode* titleElement(xmlNode* root) {
    const xmlNode* title = nullptr;
    walkTree(
        root,
        [&](xmlNode* node) {
            if (title || node->type != XML_ELEMENT_NODE) return false;
            const std::string_view name = elementName(node);
            if (name == "title") title = node;
            return name != "title" && name != "svg";
        },
        [](xmlNode*) {});
    return title;
}

bool holds(std::string_view longer, std::string_view shorter) {
    return !shorter.empty() && longer.find(shorter) != std::string_view::npos &&
           static_cast<double>(shorter.size()) >=
               kLeastCommonShare * static_cast<double>(longer.size());
}

}  // namespace

std::string titleKey(std::string_view text) {
    std::string key;
    key.reserve(text.size());
    bool gap = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (!isWordByte(byte)) {
            gap = !key.empty();
            continue;
        }
        if (gap) key += ' ';
        gap = false;
        key += byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : c;
    }
    return key;
}

std::string pageTitleKey(xmlNode* root) {
    const xmlNode* title = root ? titleElement(root) : nullptr;
    if (!title) return {};
    std::string text;
    for (const xmlNode* child = title->children; child; child = child->next)
        if (child->type == XML_TEXT_NODE && child->content)
            text += reinterpret_cast<const char*>(child->content);
    return titleKey(text);
}

bool headingRepeatsTitle(std::string_view headingKey, std::string_view pageTitleKey) {
    if (headingKey.empty() || pageTitleKey.empty()) return false;
    return headingKey == pageTitleKey || holds(pageTitleKey, headingKey) ||
           holds(headingKey, pageTitleKey);
}

}  // namespace bm
