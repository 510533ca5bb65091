#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

class DistinctTexts;
class HtmlDocument;
class UrlResolver;

// The addresses of the page's <a href> elements as a browser reads them, in
// page order, each once (the first occurrence keeps its place): resolved
// against the page's first <base href>, else against pageUrl (RFC 3986),
// http and https only, the #fragment dropped. Only those that begin with
// mask are kept (ASCII letter case ignored; "discard" or an empty mask keeps
// all). Nothing from comments, scripts, styles or templates, nor from the
// elements whose content a browser reads as plain text (title, textarea,
// xmp, iframe, noembed, noframes, plaintext). Anchors inside <noscript> do
// count: this program runs no scripts, and a browser without scripts reads
// them as links. Never throws on any page content.
std::vector<std::string> harvestLinks(std::string_view utf8Page, std::string_view pageUrl,
                                      std::string_view mask);
// The same from a page parsed already (to read its title too, say).
std::vector<std::string> harvestLinks(const HtmlDocument& document, std::string_view pageUrl,
                                      std::string_view mask);

// Gathers the addresses links lead to, the same way for pages and feeds:
// blanks around an href trimmed and tabs and line breaks inside it dropped
// (as a browser does), resolved, http and https only, the #fragment
// dropped, each address once in the order first met, only those that begin
// with the mask as harvestLinks compares it.
class LinkCollector {
public:
    explicit LinkCollector(std::string_view mask);
    ~LinkCollector();

    void add(std::string_view href, const UrlResolver& resolver);
    // The addresses gathered so far.
    std::size_t size() const;
    // The addresses gathered; the collector starts again empty.
    std::vector<std::string> take();

private:
    std::string m_mask;
    bool m_acceptAll;
    // Kept in one buffer while the page is read, as the page's hrefs are.
    std::unique_ptr<DistinctTexts> m_links;
};

// href as a browser reads an address: C0 controls and spaces around it
// trimmed, tabs and line breaks inside it dropped.
std::string cleanHref(std::string_view href);

}  // namespace bm
