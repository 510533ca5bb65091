#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bm {

class HtmlDocument;

// A feed a page names in <link rel="alternate" type="...">.
struct DeclaredFeed {
    std::string address;
    std::string type;  // in lower case, without parameters
};

// A link of a page and the text a reader clicks on.
struct PageAnchor {
    std::string address;  // resolved, without its #fragment
    std::string text;     // blanks collapsed; may be empty
};

// What discovery reads on a site's page.
struct PageFacts {
    // og:site_name, else the page's title; may be empty.
    std::string siteName;
    // In page order, each address once.
    std::vector<DeclaredFeed> feeds;
    // Each address once, with the first text that names it.
    std::vector<PageAnchor> anchors;
};

// The facts of a page fetched from pageUrl; its links resolve against its
// <base href> as the cycle's do.
PageFacts readPageFacts(const HtmlDocument& document, std::string_view pageUrl);

// The addresses of the "Sitemap:" lines of a robots.txt, in file order, each
// once (the field name in any letter case).
std::vector<std::string> robotsSitemaps(std::string_view robots);

// Whether a declared type is one of a feed a cycle reads (RSS, Atom, JSON
// Feed).
bool isFeedType(std::string_view type);

}  // namespace bm
