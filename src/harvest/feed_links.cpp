#include "harvest/feed_links.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <tuple>

#include "harvest/feed_dates.h"
#include "harvest/link_harvest.h"
#include "text/ascii.h"
#include "text/strip_tags.h"
#include "text/url_resolver.h"

namespace bm {
namespace {

bool isBefore(const CivilDate& date, const CivilDate& other) {
    return std::tie(date.year, date.month, date.day) < std::tie(other.year, other.month, other.day);
}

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
    return node->ns && node->ns->href ? reinterpret_cast<const char*>(node->ns->href) : "";
}

bool isElement(const xmlNode* node, std::string_view localName, std::string_view ns) {
    return node->type == XML_ELEMENT_NODE && node->name &&
           localName == reinterpret_cast<const char*>(node->name) && namespaceOf(node) == ns;
}

const xmlNode* child(const xmlNode* parent, std::string_view localName, std::string_view ns) {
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
    for (const xmlNode* node = element->children; node; node = node->next) {
        if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content)
            text += reinterpret_cast<const char*>(node->content);
    }
    return text;
}

std::string attribute(const xmlNode* element, const char* name, const char* ns = nullptr) {
    xmlChar* value =
        ns ? xmlGetNsProp(element, xml(name), xml(ns)) : xmlGetNoNsProp(element, xml(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

struct FeedItem {
    std::string href;
    std::optional<CivilDate> date;
    std::string base;  // empty: the page's address
    std::string title;
    std::string content;  // the full text as HTML
};

struct DateField {
    std::string_view localName;
    std::string_view ns;
};

// The first of the fields the item has whose text reads as a date.
std::optional<CivilDate> itemDate(const xmlNode* item, std::initializer_list<DateField> fields) {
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
    if (permaLink == "true") return text;
    const bool absolute = ascii::startsWithIgnoringCase(id, "http://") ||
                          ascii::startsWithIgnoringCase(id, "https://");
    return permaLink.empty() && absolute ? text : std::string();
}

std::vector<FeedItem> rssItems(const xmlNode* root) {
    const std::string_view ns = namespaceOf(root);
    std::vector<FeedItem> items;
    for (const xmlNode* channel = root->children; channel; channel = channel->next) {
        if (!isElement(channel, "channel", ns)) continue;
        for (const xmlNode* item = channel->children; item; item = item->next) {
            if (!isElement(item, "item", ns)) continue;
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
        if (!isElement(item, "item", ns)) continue;
        std::string href = ownText(child(item, "link", ns));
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
    for (const xmlNode* node = element; node && node->type == XML_ELEMENT_NODE;
         node = node->parent) {
        if (xmlHasNsProp(node, xml("base"), XML_XML_NAMESPACE))
            bases.push_back(
                attribute(node, "base", reinterpret_cast<const char*>(XML_XML_NAMESPACE)));
    }
    std::string base(pageUrl);
    for (auto it = bases.rbegin(); it != bases.rend(); ++it) {
        base = UrlResolver(base).resolveHttp(cleanHref(*it)).value_or(base);
    }
    return base == pageUrl ? std::string() : base;
}

const xmlNode* atomAlternateLink(const xmlNode* entry, std::string_view ns) {
    for (const xmlNode* link = entry->children; link; link = link->next) {
        if (!isElement(link, "link", ns)) continue;
        const std::string rel(ascii::trimBlanks(attribute(link, "rel")));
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
    for (xmlNode* node = element->children; node; node = node->next)
        xmlNodeDump(buffer, element->doc, node, 0, 0);
    markup.assign(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                  static_cast<std::size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return markup;
}

// Plain text as HTML: escaped, a blank line between paragraphs.
std::string textAsHtml(std::string_view text) {
    std::string html = "<p>";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' && text.substr(i + 1).starts_with("\n")) {
            html += "</p><p>";
            ++i;
        } else if (c == '<') {
            html += "&lt;";
        } else if (c == '>') {
            html += "&gt;";
        } else if (c == '&') {
            html += "&amp;";
        } else {
            html += c;
        }
    }
    return html + "</p>";
}

// An Atom entry's own text as HTML; none when it points elsewhere (src) or
// is of a type that is no text.
std::string atomContent(const xmlNode* content) {
    if (!content || xmlHasProp(content, xml("src"))) return {};
    const std::string type = ascii::toLower(ascii::trimBlanks(attribute(content, "type")));
    if (type == "xhtml") {
        const xmlNode* division = content->children;
        while (division && division->type != XML_ELEMENT_NODE) division = division->next;
        return division ? innerMarkup(division) : std::string();
    }
    if (type == "html" || type == "text/html") return ownText(content);
    if (type.empty() || type == "text" || type == "text/plain") return textAsHtml(ownText(content));
    return {};
}

std::vector<FeedItem> atomItems(const xmlNode* root, std::string_view pageUrl) {
    const std::string_view ns = namespaceOf(root);
    std::vector<FeedItem> items;
    for (const xmlNode* entry = root->children; entry; entry = entry->next) {
        if (!isElement(entry, "entry", ns)) continue;
        const xmlNode* link = atomAlternateLink(entry, ns);
        if (!link) continue;
        items.push_back(
            {attribute(link, "href"),
             itemDate(entry,
                      {{"published", ns}, {"updated", ns}, {"issued", ns}, {"modified", ns}}),
             xmlBase(link, pageUrl), ownText(child(entry, "title", ns)),
             atomContent(child(entry, "content", ns))});
    }
    return items;
}

// The kind of feed the page's first element names (past the XML
// declaration, comments, processing instructions and a doctype), and where
// the markup starts. HTML pages end here without an XML parse.
std::optional<FeedKind> feedKind(std::string_view page, std::size_t& start) {
    std::size_t pos = page.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < page.size() && ascii::isBlank(page[pos])) ++pos;
    start = pos;
    while ((pos = page.find('<', pos)) != std::string_view::npos) {
        const std::string_view rest = page.substr(pos);
        std::size_t end;
        if (rest.starts_with("<?")) {
            end = page.find("?>", pos);
        } else if (rest.starts_with("<!--")) {
            end = page.find("-->", pos);
        } else if (rest.starts_with("<!")) {
            // A doctype, perhaps with an internal subset in brackets.
            const std::size_t bracket = page.find_first_of("[>", pos);
            end = bracket != std::string_view::npos && page[bracket] == '['
                      ? page.find("]", bracket)
                      : bracket;
            if (end != std::string_view::npos) end = page.find('>', end);
        } else {
            std::string_view name = rest.substr(1, rest.find_first_of(" \t\r\n/>") - 1);
            name = name.substr(name.find(':') == std::string_view::npos ? 0 : name.find(':') + 1);
            if (name == "rss") return FeedKind::Rss;
            if (name == "RDF") return FeedKind::Rdf;
            if (name == "feed") return FeedKind::Atom;
            return std::nullopt;
        }
        if (end == std::string_view::npos) return std::nullopt;
        pos = end + 1;
    }
    return std::nullopt;
}

struct DocumentFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocument = std::unique_ptr<xmlDoc, DocumentFree>;

// No network, no DTD, no entity substitution: nothing a feed says makes
// the parser fetch or expand. The bytes are UTF-8 already, whatever the
// declaration says. Recovery keeps what stands before an error.
XmlDocument parseFeed(std::string_view markup) {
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
            return isElement(root, "rss", namespaceOf(root));
        case FeedKind::Rdf:
            return isElement(root, "RDF", kRdfNamespace);
        case FeedKind::Atom:
            return isElement(root, "feed", kAtomNamespace) ||
                   isElement(root, "feed", kAtom03Namespace);
    }
    return false;
}

// A title as plain text on one line: a feed's titles often carry markup,
// or references escaped twice.
std::string plainTitle(std::string_view title) {
    const std::string text = stripTags(title);
    std::string line;
    for (const char c : text) {
        if (ascii::isBlank(c)) {
            if (!line.empty() && line.back() != ' ') line += ' ';
        } else {
            line += c;
        }
    }
    if (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

int wordsIn(std::string_view html) {
    const std::string text = stripTags(html);
    int words = 0;
    bool inWord = false;
    for (const char c : text) {
        const bool blank = ascii::isBlank(c);
        if (!blank && !inWord) ++words;
        inWord = !blank;
    }
    return words;
}

std::string isoDay(const std::optional<CivilDate>& date) {
    if (!date) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->year, date->month, date->day);
    return text;
}

}  // namespace

std::optional<std::vector<std::string>> feedLinks(std::string_view utf8Page,
                                                  std::string_view pageUrl, std::string_view mask,
                                                  const CivilDate& oldest) {
    auto feed = readFeed(utf8Page, pageUrl, mask, oldest);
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
    if (!rootMatches(root, *kind)) return std::nullopt;
    const std::vector<FeedItem> items = *kind == FeedKind::Rss   ? rssItems(root)
                                        : *kind == FeedKind::Rdf ? rdfItems(root)
                                                                 : atomItems(root, pageUrl);
    LinkCollector links(mask);
    const UrlResolver pageResolver(pageUrl);
    FeedReading feed;
    for (const auto& item : items) {
        if (ascii::trimBlanks(item.href).empty()) continue;  // not the feed's own address
        if (item.date && isBefore(*item.date, oldest)) {
            ++feed.tooOld;
            continue;
        }
        const std::size_t before = links.size();
        if (item.base.empty()) {
            links.add(item.href, pageResolver);
        } else {
            links.add(item.href, UrlResolver(item.base));
        }
        if (links.size() == before) continue;
        feed.entries.push_back(
            {{}, plainTitle(item.title), isoDay(item.date), item.content, wordsIn(item.content)});
    }
    std::vector<std::string> addresses = links.take();
    for (std::size_t i = 0; i < feed.entries.size(); ++i)
        feed.entries[i].link = std::move(addresses[i]);
    return feed;
}

}  // namespace bm
