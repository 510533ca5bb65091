#pragma once

#include <string>
#include <string_view>
#include <vector>

typedef struct _xmlNode xmlNode;

namespace bm {

// What a page says of its article outside the text: in its <head> (meta
// tags of Open Graph, Twitter, Dublin Core and the like), in its JSON-LD,
// and in elements marked for it (<time>, itemprop, rel="author").
struct PageMetadata {
    std::string headline;
    std::string statedHeadline;  // the headline as linked data or meta tags state it, or ""
    std::vector<std::string> bylines;
    std::string published;
    std::string siteName;
    std::string language;
    std::string leadImage;       // absolute
    std::string baseAddress;     // where the page's addresses resolve: its <base>, else its own
    std::string linkedDataBody;  // the longest JSON-LD articleBody, as stated
};

// Reads it from the whole tree, scripts and all: call before anything
// takes parts of the tree away.
PageMetadata readPageMetadata(xmlNode* root, std::string_view pageAddress);

}  // namespace bm
