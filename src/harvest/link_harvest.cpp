#include "harvest/link_harvest.h"

#include <libxml/tree.h>

#include <optional>

#include "harvest/distinct_texts.h"
#include "html/html_document.h"
#include "text/ascii.h"
#include "text/url_resolver.h"

namespace bm {
namespace {

// Elements a browser does not read as markup (scripts, styles, the text of
// titles and text areas, the plain-text fallbacks) or keeps inert
// (templates): what libxml2 builds inside them is no link anyone sees.
bool hidesLinks(std::string_view name) {
    constexpr std::string_view kHiding[] = {"script",   "style",    "template", "title",
                                            "textarea", "xmp",      "iframe",   "noembed",
                                            "noframes", "plaintext"};
    for (const auto hiding : kHiding) {
        if (name == hiding) return true;
    }
    return false;
}

// HtmlDocument's depth limit: an element this deep holds no elements (they
// become its siblings), so it hides no links either.
constexpr int kMaxDepth = 512;

struct PageAnchors {
    std::optional<std::string> base;
    // Every href in one buffer, in page order: no allocation per anchor.
    std::string hrefBytes;
    std::vector<std::pair<std::size_t, std::size_t>> hrefs;

    void take(std::string_view element, const char* href) {
        if (element == "a") {
            const std::string_view text(href);
            hrefs.emplace_back(hrefBytes.size(), text.size());
            hrefBytes.append(text);
        } else if (element == "base" && !base) {
            base = href;
        }
    }
};

// One walk collects both, since the first <base href> counts for every
// anchor, even those before it.
PageAnchors readAnchors(const HtmlDocument& document) {
    PageAnchors anchors;
    xmlNode* root = document.root();
    for (xmlNode* element = root; element;) {
        const std::string_view name = elementName(element);
        if ((name == "a" || name == "base") && hasAttribute(element, "href"))
            anchors.take(name, attributeValue(element, "href").c_str());
        element = nextElement(element, root, !hidesLinks(name));
    }
    return anchors;
}

const char* hrefOf(const char* const* attributes) {
    for (; attributes && attributes[0]; attributes += 2) {
        if (std::string_view(attributes[0]) == "href") return attributes[1] ? attributes[1] : "";
    }
    return nullptr;
}

// The same as readAnchors without building a tree.
PageAnchors scanAnchors(std::string_view utf8Page) {
    PageAnchors anchors;
    int hidden = 0;  // open elements in one that hides links
    const auto onStart = [&](std::string_view name, const char* const* attributes, int depth) {
        if (hidden > 0 || (hidesLinks(name) && depth < kMaxDepth)) {
            ++hidden;
        } else if (const char* href = hrefOf(attributes)) {
            anchors.take(name, href);
        }
    };
    const auto onEnd = [&] {
        if (hidden > 0) --hidden;
    };
    scanHtmlElements(utf8Page, onStart, onEnd);
    return anchors;
}

std::vector<std::string> resolvedLinks(const PageAnchors& anchors, std::string_view pageUrl,
                                       std::string_view mask) {
    LinkCollector links(mask);
    if (anchors.hrefs.empty()) return links.take();
    const UrlResolver pageResolver(pageUrl);
    // A base that leads nowhere usable leaves the page's own address in charge.
    const auto base =
        anchors.base ? pageResolver.resolveHttp(cleanHref(*anchors.base)) : std::nullopt;
    const UrlResolver resolver(base ? *base : pageUrl);
    const std::string_view bytes(anchors.hrefBytes);
    for (const auto& [offset, length] : anchors.hrefs)
        links.add(bytes.substr(offset, length), resolver);
    return links.take();
}

}  // namespace

std::string cleanHref(std::string_view href) {
    const auto isControlOrSpace = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!href.empty() && isControlOrSpace(href.front())) href.remove_prefix(1);
    while (!href.empty() && isControlOrSpace(href.back())) href.remove_suffix(1);
    std::string text;
    text.reserve(href.size());
    for (const char c : href) {
        if (c != '\t' && c != '\n' && c != '\r') text += c;
    }
    return text;
}

LinkCollector::LinkCollector(std::string_view mask)
    : m_mask(mask),
      m_acceptAll(mask.empty() || mask == "discard"),
      m_links(std::make_unique<DistinctTexts>()) {}

LinkCollector::~LinkCollector() = default;

std::vector<std::string> LinkCollector::take() {
    std::vector<std::string> links;
    links.reserve(m_links->size());
    for (std::size_t i = 0; i < m_links->size(); ++i) links.emplace_back((*m_links)[i]);
    m_links = std::make_unique<DistinctTexts>();
    return links;
}

std::size_t LinkCollector::size() const {
    return m_links->size();
}

void LinkCollector::add(std::string_view href, const UrlResolver& resolver) {
    auto address = resolver.resolvePage(cleanHref(href));
    if (!address) return;
    if (!m_acceptAll && !ascii::startsWithIgnoringCase(*address, m_mask)) return;
    m_links->insert(*address);
}

std::vector<std::string> harvestLinks(std::string_view utf8Page, std::string_view pageUrl,
                                      std::string_view mask) {
    return resolvedLinks(scanAnchors(utf8Page), pageUrl, mask);
}

std::vector<std::string> harvestLinks(const HtmlDocument& document, std::string_view pageUrl,
                                      std::string_view mask) {
    return resolvedLinks(readAnchors(document), pageUrl, mask);
}

}  // namespace bm
