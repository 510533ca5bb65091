/*
 * Reads a sitemap or sitemap index with libxml2's streaming SAX2 parser, without building a tree.
 * readSitemap checks the root element's name first. It then feeds the markup in chunks to a push
 * parser whose callbacks all forward to one SitemapEvents object. That object tracks the open
 * elements' names and collects each entry's loc, lastmod, news title and publication date. It
 * turns each finished entry into a sitemap address or a dated item. Any entity declaration stops
 * the parse and makes readSitemap throw; an unexpected root stops it and yields nothing.
 */
#include "harvest/sitemap_reading.h"

#include <libxml/parser.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "harvest/feed_dates.h"
#include "harvest/xml_root.h"
#include "text/failure.h"

namespace bm {
namespace {

// Longer than any address or title a sitemap has reason to hold; a longer
// text is left out, so a field never grows without bound.
constexpr std::size_t kMaxFieldBytes = 16 * 1024;
// Markup goes to the parser this much at a time, so a stop is noticed between chunks and each
// length fits the int that xmlParseChunk takes.
constexpr std::size_t kChunkBytes = 256 * 1024;

// The entry field that incoming text belongs to; None while no field is open.
enum class Field { None, Loc, LastModified, NewsTitle, NewsDate };

// A null name reads as empty.
std::string_view nameOf(const xmlChar* name) {
    return name ? reinterpret_cast<const char*>(name) : "";
}

// What the parser's events make of a sitemap, entry by entry.
class SitemapEvents {
public:
    // Filled as entries end; readSitemap returns it once the parse is done.
    SitemapReading reading;
    // The first declared entity's name; when set, readSitemap throws instead of returning.
    std::optional<std::string> declaredEntity;

    void setParser(xmlParserCtxt* parser) { m_parser = parser; }
    bool stopped() const { return m_stopped; }
    bool isSitemap() const { return m_root; }

    // Depth is the path's length after the push: 1 is the root, 2 an entry, 3 its fields, 4 a
    // field inside the news element. The names are local, so a "news:" prefix does not matter.
    void started(std::string_view name) {
        // Only the names of the first levels matter: an entry's fields and
        // their news element.
        m_path.emplace_back(m_path.size() < 4 ? name : std::string_view());
        const std::size_t depth = m_path.size();
        if (depth == 1) return root(name);
        if (depth == 2) {
            // An index's entries are sitemap elements and a urlset's are url elements; other
            // children of the root are skipped. Each entry starts from an empty Entry.
            m_inEntry = name == (reading.isIndex ? "sitemap" : "url");
            if (m_inEntry) m_entry = {};
            return;
        }
        // While a field is open no other starts, so text in an element nested inside it joins the
        // open field.
        if (!m_inEntry || m_field != Field::None) return;
        if (depth == 3 && name == "loc") m_field = Field::Loc;
        if (depth == 3 && name == "lastmod") m_field = Field::LastModified;
        if (depth == 4 && m_path[2] == "news" && name == "title") m_field = Field::NewsTitle;
        if (depth == 4 && m_path[2] == "news" && name == "publication_date")
            m_field = Field::NewsDate;
        if (m_field == Field::None) return;
        // The field closes only at this depth, so an element nested in it does not end it.
        m_fieldDepth = depth;
        m_text.clear();
        m_overlong = false;
    }

    void text(const xmlChar* characters, int length) {
        if (m_field == Field::None || length <= 0) return;
        // Past kMaxFieldBytes the field is marked overlong and later dropped whole rather than cut
        // short.
        if (m_text.size() + static_cast<std::size_t>(length) > kMaxFieldBytes) {
            m_overlong = true;
            return;
        }
        m_text.append(reinterpret_cast<const char*>(characters), static_cast<std::size_t>(length));
    }

    void ended() {
        const std::size_t depth = m_path.size();
        // An overlong field is dropped, leaving that field of the entry as it was.
        if (m_field != Field::None && depth == m_fieldDepth) {
            if (!m_overlong) keepField();
            m_field = Field::None;
        }
        if (depth == 2 && m_inEntry) {
            endEntry();
            m_inEntry = false;
        }
        // The pop keeps m_path's length equal to the current depth for the next event.
        if (!m_path.empty()) m_path.pop_back();
    }

    void entityDeclared(std::string_view name) {
        // Only the first name is kept, cut to 200 bytes for the error message; every declaration
        // stops the parse.
        if (!declaredEntity) declaredEntity = std::string(name.substr(0, 200));
        stop();
    }

private:
    struct Entry {
        std::string loc, lastModified, title, published;
    };

    void root(std::string_view name) {
        reading.isIndex = name == "sitemapindex";
        // Any other root stops the parse, and isSitemap then reports false.
        m_root = reading.isIndex || name == "urlset";
        if (!m_root) stop();
    }

    // The text moves into the entry, and clear() leaves m_text empty for the next field.
    void keepField() {
        switch (m_field) {
            case Field::Loc:
                m_entry.loc = std::move(m_text);
                break;
            case Field::LastModified:
                m_entry.lastModified = std::move(m_text);
                break;
            case Field::NewsTitle:
                m_entry.title = std::move(m_text);
                break;
            case Field::NewsDate:
                m_entry.published = std::move(m_text);
                break;
            case Field::None:
                break;
        }
        m_text.clear();
    }

    void endEntry() {
        // An entry without a loc is dropped and not counted as left out.
        if (m_entry.loc.empty()) return;
        const std::size_t held = reading.isIndex ? reading.sitemaps.size() : reading.items.size();
        // Once kMaxSitemapEntries are held, further entries are only counted in entriesLeftOut.
        if (held >= static_cast<std::size_t>(kMaxSitemapEntries)) {
            ++reading.entriesLeftOut;
            return;
        }
        if (reading.isIndex) {
            reading.sitemaps.push_back(std::move(m_entry.loc));
            return;
        }
        // publication_date is preferred and lastmod is the fallback; an item may end with no date
        // when neither parses.
        auto date = parseFeedDate(m_entry.published);
        if (!date) date = parseFeedDate(m_entry.lastModified);
        // The item's other fields are left empty.
        reading.items.push_back({std::move(m_entry.loc), date, {}, std::move(m_entry.title), {}});
    }

    void stop() {
        m_stopped = true;
        // m_stopped lets readSitemap skip the remaining chunks and the closing call.
        if (m_parser) xmlStopParser(m_parser);
    }

    xmlParserCtxt* m_parser = nullptr;
    std::vector<std::string> m_path;  // the open elements' names, the first four levels only
    bool m_root = false;
    bool m_stopped = false;
    bool m_inEntry = false;
    Entry m_entry;
    Field m_field = Field::None;
    std::size_t m_fieldDepth = 0;
    std::string m_text;
    bool m_overlong = false;
};

// The context is the SitemapEvents passed as user data when the parser was made.
SitemapEvents& eventsOf(void* context) {
    return *static_cast<SitemapEvents*>(context);
}

void startElement(void* context, const xmlChar* localName, const xmlChar*, const xmlChar*, int,
                  const xmlChar**, int, int, const xmlChar**) {
    eventsOf(context).started(nameOf(localName));
}

void endElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    eventsOf(context).ended();
}

void characters(void* context, const xmlChar* text, int length) {
    eventsOf(context).text(text, length);
}

void entityDeclaration(void* context, const xmlChar* name, int, const xmlChar*, const xmlChar*,
                       xmlChar*) {
    eventsOf(context).entityDeclared(nameOf(name));
}

void unparsedEntityDeclaration(void* context, const xmlChar* name, const xmlChar*, const xmlChar*,
                               const xmlChar*) {
    eventsOf(context).entityDeclared(nameOf(name));
}

// No entity but the predefined ones exists.
xmlEntity* noEntity(void*, const xmlChar*) {
    return nullptr;
}

// Only these events: no tree, no DTD kept, no entity declared or looked up,
// so nothing a document says makes the parser fetch, expand or store it.
xmlSAXHandler sitemapHandler() {
    xmlSAXHandler handler{};
    // XML_SAX2_MAGIC makes libxml2 call the namespace-aware startElementNs and endElementNs, which
    // pass the local name.
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = startElement;
    handler.endElementNs = endElement;
    handler.characters = characters;
    // CDATA counts as text, so a loc wrapped in CDATA is read.
    handler.cdataBlock = characters;
    handler.entityDecl = entityDeclaration;
    handler.unparsedEntityDecl = unparsedEntityDeclaration;
    handler.getEntity = noEntity;
    handler.getParameterEntity = noEntity;
    // The error's type is const in later libxml2 versions.
    handler.serror = [](void*, auto*) {};
    return handler;
}

struct ParserFree {
    void operator()(xmlParserCtxt* parser) const {
        // The parser makes a document of its own for an entity declared
        // without a document handler.
        if (parser->myDoc) xmlFreeDoc(parser->myDoc);
        // Cleared once freed, so the context holds no dangling document pointer.
        parser->myDoc = nullptr;
        xmlFreeParserCtxt(parser);
    }
};

}  // namespace

std::optional<SitemapReading> readSitemap(std::string_view utf8Page) {
    // The root's name is checked before any parsing, so other XML never reaches the parser;
    // parsing starts at the offset xmlRootOf reports.
    const auto root = xmlRootOf(utf8Page);
    if (!root || (root->localName != "urlset" && root->localName != "sitemapindex"))
        return std::nullopt;
    const std::string_view markup = utf8Page.substr(root->markupStart);
    SitemapEvents events;
    xmlSAXHandler handler = sitemapHandler();
    std::unique_ptr<xmlParserCtxt, ParserFree> parser(
        xmlCreatePushParserCtxt(&handler, &events, nullptr, 0, nullptr));
    if (!parser) throw Failure(failure::kInternal, "The XML parser could not be made.");
    events.setParser(parser.get());
    // No network, no DTD loading, no entity substitution; the bytes are
    // UTF-8 already, whatever the declaration says.
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                        XML_PARSE_IGNORE_ENC);
    // Feeding ends early when the events stopped the parse or a chunk returns an error; entries
    // read until then are kept.
    for (std::size_t at = 0; at < markup.size() && !events.stopped(); at += kChunkBytes) {
        const std::string_view chunk = markup.substr(at, kChunkBytes);
        if (xmlParseChunk(parser.get(), chunk.data(), static_cast<int>(chunk.size()), 0) != 0)
            break;
    }
    // The closing call, with terminate set, is skipped after a stop.
    if (!events.stopped()) xmlParseChunk(parser.get(), nullptr, 0, 1);
    // The entity check comes before the root check, so a declared entity throws whatever the root
    // was.
    if (events.declaredEntity)
        throw Failure(failure::kRefused, "The sitemap declares an entity (\"" +
                                             *events.declaredEntity +
                                             "\"); a sitemap may not declare entities.");
    // The parser's own view of the root decides; after a later error, the entries read so far are
    // still returned.
    if (!events.isSitemap()) return std::nullopt;
    return std::move(events.reading);
}

}  // namespace bm
