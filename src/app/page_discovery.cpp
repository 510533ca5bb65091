/*
 * Finds, on an HTML page or in a robots.txt, the addresses that lead to a site's feeds and pages.
 * readPageFacts walks the parsed document's elements in order through a FactsReader, which follows
 * the first <base href>, keeps alternate links of a feed type and anchors once per resolved
 * address, and takes the site name from og:site_name, else the page title. robotsSitemaps takes
 * the Sitemap lines of a robots.txt, each address once, in file order.
 */
#include "app/page_discovery.h"

#include <array>
#include <unordered_map>
#include <unordered_set>

#include "harvest/page_text.h"
#include "html/html_document.h"
#include "text/ascii.h"
#include "text/url_resolver.h"

namespace bm {

namespace {

// "application/rss+xml; charset=utf-8" as "application/rss+xml".
std::string bareType(std::string_view type) {
    return ascii::toLower(ascii::trimBlanks(type.substr(0, type.find(';'))));
}

bool namesAlternate(const std::string& rel) {
    // Padded with spaces on both ends so "alternate" matches only as a whole word: "stylesheet
    // alternate" matches, "alternates" does not.
    std::string words(1, ' ');
    words += ascii::collapseBlanks(ascii::toLower(rel));
    words += ' ';
    return words.find(" alternate ") != std::string::npos;
}

// Elements whose content a browser does not show as links.
bool hidesLinks(std::string_view name) {
    return name == "script" || name == "style" || name == "template" || name == "svg";
}

class FactsReader {
public:
    explicit FactsReader(std::string_view pageUrl) : m_pageUrl(pageUrl), m_resolver(pageUrl) {}

    void element(const xmlNode* node) {
        const std::string_view name = elementName(node);
        // Only the first <base> with an href counts; one that does not resolve still counts as
        // seen and leaves the page address as the base.
        if (name == "base" && !m_baseSeen && hasAttribute(node, "href")) {
            m_baseSeen = true;
            // Resolved against the page address, not any earlier base.
            if (const auto base = UrlResolver(m_pageUrl).resolveHttp(attributeValue(node, "href")))
                m_resolver = UrlResolver(*base);
        } else if (name == "link") {
            link(node);
        } else if (name == "a" && hasAttribute(node, "href")) {
            anchor(node);
        } else if (name == "meta" && m_ogSiteName.empty() &&
                   ascii::toLower(attributeValue(node, "property")) == "og:site_name") {
            m_ogSiteName = ascii::collapseBlanks(attributeValue(node, "content"));
        }
    }

    PageFacts take(const HtmlDocument& document) {
        m_facts.siteName =
            m_ogSiteName.empty() ? pageTitle(document).value_or(std::string()) : m_ogSiteName;
        return std::move(m_facts);
    }

private:
    void link(const xmlNode* node) {
        const std::string type = bareType(attributeValue(node, "type"));
        if (!namesAlternate(attributeValue(node, "rel")) || !isFeedType(type)) return;
        const auto address = m_resolver.resolvePage(attributeValue(node, "href"));
        // The first type given wins when several links name the same feed.
        if (address && m_feedsSeen.insert(*address).second)
            m_facts.feeds.push_back({*address, type});
    }

    void anchor(const xmlNode* node) {
        const auto address = m_resolver.resolvePage(attributeValue(node, "href"));
        if (!address) return;
        const std::string text = ascii::collapseBlanks(textContent(node));
        // The first anchor to an address fixes its place in anchors; a later one only fills in
        // text the first lacked, as when an image link is followed by a text link to the same
        // page.
        const auto [at, added] = m_anchorAt.emplace(*address, m_facts.anchors.size());
        if (added)
            m_facts.anchors.push_back({*address, text});
        else if (m_facts.anchors[at->second].text.empty())
            m_facts.anchors[at->second].text = text;
    }

    std::string m_pageUrl;
    UrlResolver m_resolver;
    bool m_baseSeen = false;
    std::string m_ogSiteName;
    PageFacts m_facts;
    std::unordered_set<std::string> m_feedsSeen;
    // For each anchor address, its index in m_facts.anchors.
    std::unordered_map<std::string, std::size_t> m_anchorAt;
};

}  // namespace

bool isFeedType(std::string_view type) {
    static const std::array<std::string_view, 4> kTypes{
        "application/rss+xml", "application/atom+xml", "application/feed+json", "application/json"};
    const std::string bare = bareType(type);
    for (const std::string_view known : kTypes)
        if (bare == known) return true;
    return false;
}

PageFacts readPageFacts(const HtmlDocument& document, std::string_view pageUrl) {
    FactsReader reader(pageUrl);
    const xmlNode* root = document.root();
    for (const xmlNode* node = root; node;
         node = nextElement(node, root, !hidesLinks(elementName(node))))
        reader.element(node);
    return reader.take(document);
}

std::vector<std::string> robotsSitemaps(std::string_view robots) {
    std::vector<std::string> sitemaps;
    std::unordered_set<std::string> seen;
    std::size_t start = 0;
    while (start < robots.size()) {
        // Both \r and \n end a line; the \n of "\r\n" leaves an empty line that is passed over.
        std::size_t end = robots.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = robots.size();
        const std::string_view line = ascii::trimBlanks(robots.substr(start, end - start));
        start = end + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos ||
            ascii::toLower(ascii::trimBlanks(line.substr(0, colon))) != "sitemap")
            continue;
        std::string address(ascii::trimBlanks(line.substr(colon + 1)));
        // Empty and repeated addresses are dropped; addresses are kept as written, not resolved.
        if (!address.empty() && seen.insert(address).second) sitemaps.push_back(std::move(address));
    }
    return sitemaps;
}

}  // namespace bm
