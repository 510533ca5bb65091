/*
 * Reads RSS 2.0, RSS 1.0 (RDF) and Atom feeds. readFeed names the kind from the page's root
 * element without a parse, so HTML pages stop early; libxml2 then parses from where that root
 * starts, and rootMatches checks the parsed root's name and namespace. One extractor per kind
 * walks the tree with the small element and text helpers, taking each item's address, first
 * readable date, title and full text, and feedReading resolves and filters them. feedLinks is that
 * reading cut down to its addresses.
 */
#include "harvest/feed_links.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <memory>

#include "harvest/feed_dates.h"
#include "harvest/feed_items.h"
#include "harvest/link_harvest.h"
#include "harvest/xml_root.h"
#include "text/ascii.h"
#include "text/url_resolver.h"

namespace bm {
namespace {

enum class FeedKind { Rss, Rdf, Atom };

constexpr std::string_view kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kDublinCoreNamespace = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view kAtomNamespace = "http://www.w3.org/2005/Atom";
constexpr std::string_view kAtom03Namespace = "http://purl.org/atom/ns#";
constexpr std::string_view kContentNamespace = "http://purl.org/rss/1.0/modules/content/";

const xmlChar* xml(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

std::string_view namespaceOf(const xmlNode* node) {
    // No namespace gives the empty text, which is how callers ask for none.
    return node->ns && node->ns->href ? reinterpret_cast<const char*>(node->ns->href) : "";
}

bool isElement(const xmlNode* node, std::string_view localName, std::string_view ns) {
    return node->type == XML_ELEMENT_NODE && node->name &&
           localName == reinterpret_cast<const char*>(node->name) && namespaceOf(node) == ns;
}

const xmlNode* child(const xmlNode* parent, std::string_view localName, std::string_view ns) {
    // Looks at direct children only and takes the first match, so a second title or link is
    // ignored.
    for (const xmlNode* node = parent->children; node; node = node->next) {
        if (isElement(node, localName, ns)) return node;
    }
    return nullptr;
}

// The element's own text. Entity references are left out on purpose: a
// feed's DTD could make one stand for gigabytes.
std::string ownText(const xmlNode* element) {
    std::string text;
    if (!element) return text;
    // Only direct text and CDATA children count; the text of nested elements is not included.
    for (const xmlNode* node = element->children; node; node = node->next) {
        if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content)
            text += reinterpret_cast<const char*>(node->content);
    }
    return text;
}

std::string attribute(const xmlNode* element, const char* name, const char* ns = nullptr) {
    xmlChar* value =
        ns ? xmlGetNsProp(element, xml(name), xml(ns)) : xmlGetNoNsProp(element, xml(name));
    // A missing attribute reads as empty; the copy libxml2 returns is freed here.
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

struct DateField {
    std::string_view localName;
    std::string_view ns;
};

// The first of the fields the item has whose text reads as a date.
std::optional<CivilDate> itemDate(const xmlNode* item, std::initializer_list<DateField> fields) {
    // Fields are tried in the caller's order; a field that does not read as a date falls through
    // to the next.
    for (const auto& field : fields) {
        const xmlNode* element = child(item, field.localName, field.ns);
        if (!element) continue;
        if (auto date = parseFeedDate(ownText(element))) return date;
    }
    return std::nullopt;
}

std::string rssItemHref(const xmlNode* item, std::string_view ns) {
    std::string href = ownText(child(item, "link", ns));
    if (!ascii::trimBlanks(href).empty()) return href;
    const xmlNode* guid = child(item, "guid", ns);
    if (!guid) return {};
    // A guid is a permalink unless it says otherwise, but many that do not
    // say are plain identifiers: those only count when they are addresses.
    const std::string permaLink = attribute(guid, "isPermaLink");
    const std::string text = ownText(guid);
    const std::string_view id = ascii::trimBlanks(text);
    // Only the exact text "true" vouches for the guid. "false" or any other value gives no
    // address, and so does an unmarked guid that is not an absolute http or https address.
    if (permaLink == "true") return text;
    const bool absolute = ascii::startsWithIgnoringCase(id, "http://") ||
                          ascii::startsWithIgnoringCase(id, "https://");
    return permaLink.empty() && absolute ? text : std::string();
}

std::vector<FeedItem> rssItems(const xmlNode* root) {
    // The items' children are looked up in the root's namespace, and the items of every channel
    // are taken in document order.
    const std::string_view ns = namespaceOf(root);
    std::vector<FeedItem> items;
    for (const xmlNode* channel = root->children; channel; channel = channel->next) {
        if (!isElement(channel, "channel", ns)) continue;
        for (const xmlNode* item = channel->children; item; item = item->next) {
            if (!isElement(item, "item", ns)) continue;
            // pubDate is preferred to dc:date, and the full text is content:encoded.
            items.push_back({rssItemHref(item, ns),
                             itemDate(item, {{"pubDate", ns}, {"date", kDublinCoreNamespace}}),
                             {},
                             ownText(child(item, "title", ns)),
                             ownText(child(item, "encoded", kContentNamespace))});
        }
    }
    return items;
}

std::vector<FeedItem> rdfItems(const xmlNode* root) {
    std::vector<FeedItem> items;
    for (const xmlNode* item = root->children; item; item = item->next) {
        // RSS 1.0 and 0.90 put their items in namespaces of their own.
        const std::string_view ns = item->type == XML_ELEMENT_NODE ? namespaceOf(item) : "";
        // ns comes from the node itself, so an item in any namespace passes and its children are
        // looked up in that namespace.
        if (!isElement(item, "item", ns)) continue;
        std::string href = ownText(child(item, "link", ns));
        // Without a link, rdf:about names the address; dates here prefer dc:date to pubDate.
        if (ascii::trimBlanks(href).empty()) href = attribute(item, "about", kRdfNamespace.data());
        items.push_back({std::move(href),
                         itemDate(item, {{"date", kDublinCoreNamespace}, {"pubDate", ns}}),
                         {},
                         ownText(child(item, "title", ns)),
                         ownText(child(item, "encoded", kContentNamespace))});
    }
    return items;
}

// The address an Atom element's relative links resolve against: the
// page's, changed by every xml:base from the root down to it.
std::string xmlBase(const xmlNode* element, std::string_view pageUrl) {
    std::vector<std::string> bases;
    // Collects xml:base values nearest first, stopping at the document node, which is no element.
    for (const xmlNode* node = element; node && node->type == XML_ELEMENT_NODE;
         node = node->parent) {
        if (xmlHasNsProp(node, xml("base"), XML_XML_NAMESPACE))
            bases.push_back(
                attribute(node, "base", reinterpret_cast<const char*>(XML_XML_NAMESPACE)));
    }
    std::string base(pageUrl);
    for (auto it = bases.rbegin(); it != bases.rend(); ++it) {
        // Bases are applied outermost first, each resolved against the base before it; one that
        // does not resolve leaves that base as it was.
        base = UrlResolver(base).resolveHttp(cleanHref(*it)).value_or(base);
    }
    // Empty stands for the page's own address, as FeedItem's base expects.
    return base == pageUrl ? std::string() : base;
}

const xmlNode* atomAlternateLink(const xmlNode* entry, std::string_view ns) {
    for (const xmlNode* link = entry->children; link; link = link->next) {
        if (!isElement(link, "link", ns)) continue;
        const std::string rel(ascii::trimBlanks(attribute(link, "rel")));
        // An absent or blank rel means alternate; otherwise the size check makes the prefix test a
        // whole-word match in any case.
        if (rel.empty() || (rel.size() == 9 && ascii::startsWithIgnoringCase(rel, "alternate")))
            return link;
    }
    return nullptr;
}

// The markup inside element, as written.
std::string innerMarkup(const xmlNode* element) {
    std::string markup;
    xmlBuffer* buffer = xmlBufferCreate();
    if (!buffer) return markup;
    // Each child is serialized as it stands, without indentation, into one buffer; when no buffer
    // can be made the result is empty.
    for (xmlNode* node = element->children; node; node = node->next)
        xmlNodeDump(buffer, element->doc, node, 0, 0);
    markup.assign(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                  static_cast<std::size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return markup;
}

// An Atom entry's own text as HTML; none when it points elsewhere (src) or
// is of a type that is no text.
std::string atomContent(const xmlNode* content) {
    if (!content || xmlHasProp(content, xml("src"))) return {};
    const std::string type = ascii::toLower(ascii::trimBlanks(attribute(content, "type")));
    if (type == "xhtml") {
        // The first element child is taken as the wrapper whose inner markup is the text; nodes
        // before it, such as whitespace, are skipped.
        const xmlNode* division = content->children;
        while (division && division->type != XML_ELEMENT_NODE) division = division->next;
        return division ? innerMarkup(division) : std::string();
    }
    // HTML comes escaped inside the XML and the parser has unescaped it, so the text is the HTML
    // itself.
    if (type == "html" || type == "text/html") return ownText(content);
    // Plain text, also when type is absent, is escaped and split into paragraphs.
    if (type.empty() || type == "text" || type == "text/plain") return textAsHtml(ownText(content));
    return {};
}

std::vector<FeedItem> atomItems(const xmlNode* root, std::string_view pageUrl) {
    const std::string_view ns = namespaceOf(root);
    std::vector<FeedItem> items;
    for (const xmlNode* entry = root->children; entry; entry = entry->next) {
        if (!isElement(entry, "entry", ns)) continue;
        const xmlNode* link = atomAlternateLink(entry, ns);
        // An entry with no link to follow is left out.
        if (!link) continue;
        // published and updated are Atom 1.0's, while issued and modified are Atom 0.3's. The base
        // is the link's own xml:base chain, so one set on the entry or the feed applies.
        items.push_back(
            {attribute(link, "href"),
             itemDate(entry,
                      {{"published", ns}, {"updated", ns}, {"issued", ns}, {"modified", ns}}),
             xmlBase(link, pageUrl), ownText(child(entry, "title", ns)),
             atomContent(child(entry, "content", ns))});
    }
    return items;
}

// The kind of feed the page's first element names, and where the markup
// starts. HTML pages end here without an XML parse.
std::optional<FeedKind> feedKind(std::string_view page, std::size_t& start) {
    const auto root = xmlRootOf(page);
    if (!root) return std::nullopt;
    start = root->markupStart;
    // Only local names are compared here, case-sensitively; rootMatches checks the namespace after
    // the parse.
    if (root->localName == "rss") return FeedKind::Rss;
    if (root->localName == "RDF") return FeedKind::Rdf;
    if (root->localName == "feed") return FeedKind::Atom;
    return std::nullopt;
}

struct DocumentFree {
    // Frees the document on every return path of readFeed.
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocument = std::unique_ptr<xmlDoc, DocumentFree>;

// No network, no DTD, no entity substitution: nothing a feed says makes
// the parser fetch or expand. The bytes are UTF-8 already, whatever the
// declaration says. Recovery keeps what stands before an error.
XmlDocument parseFeed(std::string_view markup) {
    // xmlReadMemory takes an int length, so a page past INT_MAX bytes is read only that far.
    const int size = markup.size() > static_cast<std::size_t>(INT_MAX)
                         ? INT_MAX
                         : static_cast<int>(markup.size());
    const int options = XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR |
                        XML_PARSE_NOWARNING | XML_PARSE_NOCDATA | XML_PARSE_COMPACT |
                        XML_PARSE_IGNORE_ENC;
    return XmlDocument(xmlReadMemory(markup.data(), size, nullptr, "UTF-8", options));
}

bool rootMatches(const xmlNode* root, FeedKind kind) {
    if (!root) return false;
    switch (kind) {
        case FeedKind::Rss:
            // rss passes in any namespace; RDF needs the RDF namespace, and feed needs Atom 1.0's
            // or 0.3's.
            return isElement(root, "rss", namespaceOf(root));
        case FeedKind::Rdf:
            return isElement(root, "RDF", kRdfNamespace);
        case FeedKind::Atom:
            return isElement(root, "feed", kAtomNamespace) ||
                   isElement(root, "feed", kAtom03Namespace);
    }
    return false;
}

}  // namespace

std::optional<std::vector<std::string>> feedLinks(std::string_view utf8Page,
                                                  std::string_view pageUrl, std::string_view mask,
                                                  const CivilDate& oldest) {
    auto feed = readFeed(utf8Page, pageUrl, mask, oldest);
    // A page that is not a feed gives no list; a feed whose items all drop out gives an empty one.
    if (!feed) return std::nullopt;
    std::vector<std::string> links;
    links.reserve(feed->entries.size());
    for (FeedEntry& entry : feed->entries) links.push_back(std::move(entry.link));
    return links;
}

std::optional<FeedReading> readFeed(std::string_view utf8Page, std::string_view pageUrl,
                                    std::string_view mask, const CivilDate& oldest) {
    std::size_t start = 0;
    const auto kind = feedKind(utf8Page, start);
    if (!kind) return std::nullopt;
    const XmlDocument document = parseFeed(utf8Page.substr(start));
    const xmlNode* root = document ? xmlDocGetRootElement(document.get()) : nullptr;
    // A failed parse, or a root whose name or namespace does not fit the kind, gives nothing
    // rather than an empty reading.
    if (!rootMatches(root, *kind)) return std::nullopt;
    const std::vector<FeedItem> items = *kind == FeedKind::Rss   ? rssItems(root)
                                        : *kind == FeedKind::Rdf ? rdfItems(root)
                                                                 : atomItems(root, pageUrl);
    return feedReading(items, pageUrl, mask, oldest);
}

}  // namespace bm
