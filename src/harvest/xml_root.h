#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace bm {

// A document's first element, as a scan of its bytes finds it (past a
// byte-order mark, the XML declaration, comments, processing instructions
// and a doctype), without an XML parse.
struct XmlRoot {
    std::string_view localName;   // the name without its prefix
    std::string_view startTag;    // from "<" to the first ">" after it, or the page's end
    std::size_t markupStart = 0;  // where the markup begins: past the mark and blanks
};

// Nothing when the page holds no element, or markup that does not close.
std::optional<XmlRoot> xmlRootOf(std::string_view page);

}  // namespace bm
