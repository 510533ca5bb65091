/*
 * Reads an OPML document into the site catalogue and writes the catalogue back out as one. Import
 * parses the bytes with libxml2 under options that keep it to those bytes, requires an <opml> root
 * with a <body>, then walks every outline depth first through an Importer working on a copy of the
 * catalogue. The copy replaces the caller's catalogue only when the whole walk ends without a
 * refusal. Export builds the document as text, escaping each value by hand and adding each site's
 * own settings through the OPML site-settings helpers.
 */
#include "app/opml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "app/opml_site_settings.h"
#include "settings/catalogue_files.h"
#include "settings/site_texts.h"
#include "settings/site_sections.h"
#include "settings/whole_file.h"
#include "text/ascii.h"
#include "text/failure.h"
#include "text/url_resolver.h"

namespace bm {

namespace {

// Deleters, so the libxml2 document and parser context are freed on every way out, the throws of
// refuse included.
struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ContextFree {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

[[noreturn]] void refuse(const std::string& fileName, long line, const std::string& reason) {
    throw Failure(failure::kRefused, fileName + ", line " + std::to_string(line) + ": " + reason);
}

// Only element nodes match; text and comment nodes between outlines are passed over whatever their
// name.
bool named(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST name) == 0;
}

// Looks at direct children only and returns the first match, so a second <body> is never read.
const xmlNode* child(const xmlNode* parent, const char* name) {
    for (const xmlNode* node = parent->children; node; node = node->next)
        if (named(node, name)) return node;
    return nullptr;
}

// An attribute's value, or "" when there is none. Entities are never
// expanded from outside the document.
std::string attribute(const xmlNode* node, const char* name, const char* space = nullptr) {
    // xmlGetNsProp matches by namespace URI, not by prefix, so a file that binds another prefix to
    // kOpmlNamespace still gives its values.
    xmlChar* value = space ? xmlGetNsProp(node, BAD_CAST name, BAD_CAST space)
                           : xmlGetNoNsProp(node, BAD_CAST name);
    if (!value) return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    // Blanks around the value go, so an attribute of only blanks counts as absent to callers that
    // test empty().
    return std::string(ascii::trimBlanks(text));
}

// The first entity the document type declares, where it stands.
struct DeclaredEntity {
    std::string name;
    long line = 0;
};

// Any entity declaration ends the parse at once: an OPML file needs none,
// and entities used many times over make the file's few bytes into
// megabytes of names (and the parse into seconds of work).
void entityDeclared(void* parser, const xmlChar* name, int, const xmlChar*, const xmlChar*,
                    xmlChar*) {
    // _private is the only way back to the optional that parse owns.
    auto* context = static_cast<xmlParserCtxt*>(parser);
    auto* declared = static_cast<std::optional<DeclaredEntity>*>(context->_private);
    // Only the first declaration is kept, so the refusal names that one even when more are
    // reported before the stop takes hold.
    if (!declared->has_value())
        *declared = DeclaredEntity{reinterpret_cast<const char*>(name),
                                   context->input ? context->input->line : 1};
    xmlStopParser(context);
}

// No network, no outside DTD, no entity substitution, no entity declared:
// an OPML file never makes the program read anything else, and its size
// bounds the work.
Doc parse(const std::string& bytes, const std::string& fileName) {
    // A context of its own, rather than a one-call read, so its SAX handler can be replaced before
    // parsing starts.
    std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
    if (!context || !context->sax)
        throw Failure(failure::kInternal, "The XML parser could not be made.");
    std::optional<DeclaredEntity> declared;
    context->_private = &declared;
    // Each entity declaration now reaches entityDeclared instead of the handler that would record
    // it.
    context->sax->entityDecl = entityDeclared;
    // NONET forbids network access; NOERROR and NOWARNING keep libxml2 from printing, the last
    // error being read from the context instead; NOCDATA turns CDATA into plain text. Without
    // NOENT and DTDLOAD, entities are not substituted and no outside DTD is loaded.
    const int options =
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    Doc doc(xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr,
                              nullptr, options));
    // Tested first: the stop makes the parse fail, and the declared entity is the reason worth
    // giving.
    if (declared)
        refuse(fileName, declared->line,
               "an OPML file may not declare entities (it declares \"" +
                   oneLineText(declared->name) + "\")");
    if (!doc || !context->wellFormed) {
        const xmlError* error = xmlCtxtGetLastError(context.get());
        std::string reason = error && error->message ? error->message : "not XML";
        // libxml2 messages end in a newline; trailing newlines and spaces are cut so the reason
        // sits on one line inside the parentheses.
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
            reason.pop_back();
        refuse(fileName, error ? error->line : 1, "not an OPML file (" + reason + ")");
    }
    return doc;
}

// Adds the feeds of one OPML body to a catalogue. It remembers the addresses and names the
// catalogue holds and those each outline adds, so each address comes in once and each name stays
// unique. result holds the counts importReport words.
class Importer {
public:
    Importer(SiteCatalogue& catalogue, std::string fileName)
        : m_catalogue(catalogue), m_fileName(std::move(fileName)) {
        // Seeded from the existing rows, so a feed already there counts as alreadyThere and no new
        // site takes an existing name.
        for (const SiteEntry& site : catalogue.rows) {
            m_addresses.insert(site.indexUrl);
            m_names.insert(site.name);
        }
    }

    // Depth first and in document order: an outline is taken before the outlines inside it.
    // Recursion depth follows the file's nesting.
    void walk(const xmlNode* parent) {
        for (const xmlNode* node = parent->children; node; node = node->next) {
            if (!named(node, "outline")) continue;
            take(node);
            walk(node);  // nested outlines are folders of feeds
        }
    }

    OpmlImport result;

private:
    void take(const xmlNode* outline) {
        // An outline without xmlUrl, a folder or heading, adds nothing itself, but walk still
        // visits its children.
        const std::string typed = attribute(outline, "xmlUrl");
        if (typed.empty()) return;
        // As every cycle fetches it: blanks inside written as %20, as a
        // browser writes them.
        const std::optional<std::string> address = UrlResolver("").resolveHttp(typed);
        // An address resolveHttp gives nothing for is only counted and skipped; it does not refuse
        // the file.
        if (!address) {
            ++result.notHttp;
            return;
        }
        // The typed form is checked as well as the resolved one, for rows stored as typed. insert
        // records the resolved address, so a second outline with the same feed in this file also
        // counts as alreadyThere.
        if (m_addresses.contains(typed) || !m_addresses.insert(*address).second) {
            ++result.alreadyThere;
            return;
        }
        // Text, then title, then the address itself, so a site never gets an empty name.
        std::string name = attribute(outline, "text");
        if (name.empty()) name = attribute(outline, "title");
        if (name.empty()) name = *address;
        const SiteEntry site{uniqueName(name), *address,
                             attribute(outline, kOpmlMaskAttribute, kOpmlNamespace)};
        // What the catalogue dialog would refuse, the file may not bring.
        if (const auto problem = siteTextProblem(site))
            refuse(m_fileName, xmlGetLineNo(outline), *problem);
        m_catalogue.rows.push_back(site);
        // A stale section of the name goes; the outline's settings replace it.
        siteSettingsDropped(m_catalogue, site.name);
        // Settings are filed under site.name, the unique name given, not the name the outline
        // wanted.
        setSiteSettings(m_catalogue, site.name, opmlSiteSettings([&](const char* local) {
                            return attribute(outline, local, kOpmlNamespace);
                        }));
        result.added.push_back(site.name);
    }

    // The next free " (n)" of a name is remembered, so that a file of one
    // name many times over costs no more than one of many names.
    std::string uniqueName(const std::string& wanted) {
        std::string name = wanted;
        // One counter per wanted name, starting at 2. For "News" three times, the first keeps
        // "News", the second gets "News (2)", and the third starts from 3 and gets "News (3)"
        // without trying 2 again.
        int& next = m_nextSuffix.try_emplace(wanted, 2).first->second;
        while (!m_names.insert(name).second) name = wanted + " (" + std::to_string(next++) + ")";
        return name;
    }

    SiteCatalogue& m_catalogue;
    std::string m_fileName;
    // Each existing indexUrl and each resolved address this import has taken.
    std::unordered_set<std::string> m_addresses;
    // Catalogue names and those handed out here.
    std::unordered_set<std::string> m_names;
    // For each wanted name, the next suffix number to try.
    std::unordered_map<std::string, int> m_nextSuffix;
};

// Escapes text for a double-quoted attribute. Tab, newline and carriage return become character
// references because a parser turns literal ones into spaces in attribute values, which would
// change a name or mask on the way back in.
std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\t':
                out += "&#9;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                // Other control characters cannot stand in XML 1.0.
                if (static_cast<unsigned char>(c) >= 0x20) out += c;
        }
    }
    return out;
}

}  // namespace

OpmlImport importOpml(const std::string& bytes, const std::string& fileName,
                      SiteCatalogue& catalogue) {
    const Doc doc = parse(bytes, fileName);
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || !named(root, "opml"))
        refuse(fileName, root ? xmlGetLineNo(root) : 1,
               "not an OPML file (its document is no <opml>)");
    const xmlNode* body = child(root, "body");
    if (!body) refuse(fileName, xmlGetLineNo(root), "not an OPML file (it has no <body>)");
    // Work on a copy: any refusal during the walk leaves the caller's catalogue as it was.
    SiteCatalogue changed = catalogue;
    Importer importer(changed, fileName);
    importer.walk(body);
    catalogue = std::move(changed);
    return importer.result;
}

// Whatever keeps readWholeFile from giving bytes is reported with the no-such-file message.
OpmlImport importOpmlFile(const std::string& path, SiteCatalogue& catalogue) {
    const auto bytes = readWholeFile(path);
    if (!bytes) throw Failure(failure::kFileIo, "Cannot read " + path + ": there is no such file.");
    return importOpml(*bytes, path, catalogue);
}

std::string importReport(const OpmlImport& imported, const std::string& fileName) {
    // The singular is for exactly one; zero reads "0 feeds".
    const auto feeds = [](std::size_t n) {
        return std::to_string(n) + (n == 1 ? " feed" : " feeds");
    };
    // Example: 3 added, 1 already there and 2 not http give "Imported 3 feeds from F; 1 feed was
    // in the catalogue already; 2 feeds left out (no http or https address)."
    std::string text = "Imported " + feeds(imported.added.size()) + " from " + fileName;
    if (imported.alreadyThere > 0)
        text += "; " + feeds(static_cast<std::size_t>(imported.alreadyThere)) +
                (imported.alreadyThere == 1 ? " was" : " were") + " in the catalogue already";
    if (imported.notHttp > 0)
        text += "; " + feeds(static_cast<std::size_t>(imported.notHttp)) +
                " left out (no http or https address)";
    return text + ".";
}

std::string opmlDocument(const SiteCatalogue& catalogue) {
    // The xmlns declaration binds the brindlemark prefix that every outline below uses to
    // kOpmlNamespace, the URI import matches.
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<opml version=\"2.0\" xmlns:brindlemark=\"" +
        std::string(kOpmlNamespace) +
        "\">\n"
        "  <head>\n    <title>Brindlemark sites</title>\n  </head>\n  <body>\n";
    for (const SiteEntry& site : catalogue.rows) {
        // One self-closed outline per site, in catalogue order; text and title both carry the
        // name, which import reads from text first. The mask is written even when empty, and the
        // settings go through the same escaped.
        text += "    <outline type=\"rss\" text=\"" + escaped(site.name) + "\" title=\"" +
                escaped(site.name) + "\" xmlUrl=\"" + escaped(site.indexUrl) +
                "\" brindlemark:" + kOpmlMaskAttribute + "=\"" + escaped(site.newsMask) + "\"" +
                opmlSiteAttributes(siteSettingsOf(catalogue, site.name), escaped) + "/>\n";
    }
    return text + "  </body>\n</opml>\n";
}

void exportOpmlFile(const SiteCatalogue& catalogue, const std::string& path) {
    writeFilesWhole({{path, opmlDocument(catalogue)}});
}

}  // namespace bm
