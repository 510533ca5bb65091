/*
 * Turns an RSS, RSS 1.0/0.90 (RDF) or Atom feed into the addresses of its items that are not older
 * than a given day. feedLinks first reads the name of the first element with a plain text scan
 * (feedKind), so an HTML page never reaches libxml2. It then parses from where the markup starts
 * without network, DTD or entity expansion, checks that the root element agrees with the scan, and
 * gathers one FeedItem (address, optional day, optional base) per item of that kind. Dates in RFC
 * 822 or ISO/W3C form are reduced to a UTC calendar day by parseFeedDate. Items without an address
 * or dated before the oldest day are dropped, and the rest are resolved against the page or
 * xml:base address and collected by a LinkCollector, whose result is returned.
 */
#include "text/feed_links.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <chrono>
#include <climits>
#include <memory>
#include <tuple>

#include "text/ascii.h"
#include "text/link_harvest.h"
#include "text/url_resolver.h"

namespace bm {
namespace {

// ---- Dates -----------------------------------------------------------------

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && ascii::isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && ascii::isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// At most nine digits, so number() cannot overflow an int (999999999 fits); an empty token is not
// a number.
bool allDigits(std::string_view text) {
    if (text.empty() || text.size() > 9) return false;
    for (const char c : text) {
        if (!ascii::isDigit(c)) return false;
    }
    return true;
}

int number(std::string_view digits) {
    int value = 0;
    // Callers pass only text that allDigits accepted, or a prefix of it, so each c is '0' to '9'.
    for (const char c : digits) value = value * 10 + (c - '0');
    return value;
}

// "Mar", "march" or "MAR." alike.
std::optional<int> monthNumber(std::string_view token) {
    constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                            "jul", "aug", "sep", "oct", "nov", "dec"};
    // Only the first three letters are compared, so "Marching" also reads as 3. Shorter tokens and
    // tokens not starting with a letter are refused, which keeps "05" or "+0100" from matching.
    if (token.size() < 3 || !ascii::isLetter(token[0])) return std::nullopt;
    for (int i = 0; i < 12; ++i) {
        if (ascii::startsWithIgnoringCase(token, kMonths[i])) return i + 1;
    }
    return std::nullopt;
}

// The zone of an RFC 822 date in minutes east of UTC; unknown names count
// as UTC, as the day is what matters.
int zoneOffset(std::string_view zone) {
    // Numeric zones: "+0100" splits into hours "01" and minutes "00", giving 60; "-05:30" drops
    // the colon and gives -330. Hours that are not digits count as UTC.
    if (zone.size() >= 3 && (zone[0] == '+' || zone[0] == '-')) {
        const int sign = zone[0] == '-' ? -1 : 1;
        const std::string_view hours = zone.substr(1, 2);
        std::string_view minutes = zone.substr(3);
        if (minutes.starts_with(':')) minutes.remove_prefix(1);
        if (!allDigits(hours)) return 0;
        return sign *
               (number(hours) * 60 + (allDigits(minutes) ? number(minutes.substr(0, 2)) : 0));
    }
    struct Named {
        std::string_view name;
        int offset;
    };
    constexpr Named kZones[] = {{"EST", -300}, {"EDT", -240}, {"CST", -360}, {"CDT", -300},
                                {"MST", -420}, {"MDT", -360}, {"PST", -480}, {"PDT", -420},
                                {"CET", 60},   {"CEST", 120}, {"BST", 60},   {"EET", 120},
                                {"EEST", 180}, {"JST", 540},  {"AEST", 600}, {"AEDT", 660}};
    // The size check makes the match exact: "ESTX" and "ES" do not match "EST". Case is ignored,
    // so "est" does match.
    for (const auto& named : kZones) {
        if (zone.size() == named.name.size() && ascii::startsWithIgnoringCase(zone, named.name))
            return named.offset;
    }
    return 0;
}

// "hh:mm" or "hh:mm:ss" as minutes after midnight.
std::optional<int> minutesOfDay(std::string_view token) {
    const std::size_t colon = token.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view hours = token.substr(0, colon);
    // Seconds are ignored, so "10:00:00" gives 600. One-digit hours pass ("9:05" gives 545), but
    // one-digit minutes do not.
    const std::string_view minutes = token.substr(colon + 1, 2);
    if (!allDigits(hours) || hours.size() > 2 || minutes.size() != 2 || !allDigits(minutes))
        return std::nullopt;
    return number(hours) * 60 + number(minutes);
}

std::optional<CivilDate> utcDate(int year, int month, int day, int minutes, int offset) {
    using namespace std::chrono;
    // chrono keeps days and months in a byte: check before it sees them.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const year_month_day local{std::chrono::year(year), std::chrono::month(month),
                               std::chrono::day(day)};
    // local.ok() refuses a day the month lacks, such as 30 February; a time past 48 hours is
    // refused too.
    if (!local.ok() || minutes < 0 || minutes > 48 * 60) return std::nullopt;
    const int utcMinutes = minutes - offset;
    // Floor division by a day's minutes. With "00:30" and +0100, utcMinutes is -30 and shift is
    // (-30 - 1439) / 1440 = -1, so 5 March becomes 4 March; 1440 or more moves a day forward.
    const int shift = (utcMinutes - (utcMinutes < 0 ? 24 * 60 - 1 : 0)) / (24 * 60);
    const year_month_day utc{sys_days(local) + days(shift)};
    return CivilDate{static_cast<int>(utc.year()), static_cast<int>(unsigned(utc.month())),
                     static_cast<int>(unsigned(utc.day()))};
}

std::vector<std::string_view> dateTokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Splits on blanks and commas, and empty runs such as the one in ", " give no token: "Fri,
        // 05 Mar 2004" gives "Fri", "05", "Mar", "2004".
        const std::size_t end = std::min(text.find_first_of(" \t\r\n,", pos), text.size());
        if (end > pos) tokens.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return tokens;
}

// "Fri, 05 Mar 2004 10:00:00 +0100" and its sloppy kin: no weekday, month
// before day, two-digit years, no seconds, no time, asctime's order.
std::optional<CivilDate> parseRfc822(std::string_view text) {
    const auto tokens = dateTokens(text);
    std::size_t i = 0;
    // at() returns an empty view past the end, so each lookahead below needs no bounds check and
    // simply fails allDigits or monthNumber.
    const auto at = [&](std::size_t k) { return k < tokens.size() ? tokens[k] : ""; };
    // A first token that is neither a number nor a month is skipped as the weekday, whatever it
    // says.
    if (!allDigits(at(i)) && !monthNumber(at(i))) ++i;  // the weekday
    int day, month;
    if (allDigits(at(i)) && monthNumber(at(i + 1))) {
        day = number(at(i));
        month = *monthNumber(at(i + 1));
    } else if (monthNumber(at(i)) && allDigits(at(i + 1))) {
        month = *monthNumber(at(i));
        day = number(at(i + 1));
    } else {
        return std::nullopt;
    }
    i += 2;
    // Example asctime "Fri Mar 5 10:00:00 2004": the weekday is skipped, month 3 and day 5 are
    // read, the time is found before "2004", and the zone slot after the year is empty, so UTC is
    // used.
    const auto timeFirst = minutesOfDay(at(i));  // asctime: the time before the year
    if (timeFirst) ++i;
    if (!allDigits(at(i)) || at(i).size() > 4) return std::nullopt;
    int year = number(at(i));
    // "04" gives 2004 and "99" gives 1999; a three-digit year counts from 1900, so "104" gives
    // 2004.
    if (at(i).size() <= 2) year += year < 50 ? 2000 : 1900;
    if (at(i).size() == 3) year += 1900;
    const auto time = timeFirst ? timeFirst : minutesOfDay(at(i + 1));
    // With no time the date is read as UTC midnight, so no zone can move the day.
    if (!time) return utcDate(year, month, day, 0, 0);
    return utcDate(year, month, day, *time, zoneOffset(at(timeFirst ? i + 1 : i + 2)));
}

// "2004-03-05T10:00:00+01:00", and the shorter W3C forms down to "2004".
std::optional<CivilDate> parseIsoDate(std::string_view text) {
    // twoDigits checks its own bounds, so probing past the end gives nothing instead of reading
    // out of range.
    const auto twoDigits = [&](std::size_t pos) -> std::optional<int> {
        if (pos + 2 > text.size() || !allDigits(text.substr(pos, 2))) return std::nullopt;
        return number(text.substr(pos, 2));
    };
    // parseFeedDate only calls this after checking that the first four characters are digits.
    const int year = number(text.substr(0, 4));
    int month = 1, day = 1, minutes = 0, offset = 0;
    std::size_t pos = 4;
    // Example "2004-03-05T10:00:00+01:00": month 3 and day 5 are read and pos reaches 10; the time
    // gives 600 minutes; the zone search from 16 lies past the date's hyphens and finds "+01:00",
    // which is 60. That gives 540 UTC minutes on 5 March. "2004" alone gives 1 January.
    if (pos < text.size() && text[pos] == '-') {
        if (!twoDigits(pos + 1)) return std::nullopt;
        month = *twoDigits(pos + 1);
        pos += 3;
        if (pos < text.size() && text[pos] == '-') {
            if (!twoDigits(pos + 1)) return std::nullopt;
            day = *twoDigits(pos + 1);
            pos += 3;
        }
    }
    const bool timed = pos < text.size();
    // After the date only 'T', 't' or a space may follow, so "2004-03-05x" is refused.
    if (timed && text[pos] != 'T' && text[pos] != 't' && text[pos] != ' ') return std::nullopt;
    // Once twoDigits(pos + 4) succeeds, text[pos + 3] is in range. A separator followed by no
    // readable time keeps midnight.
    if (timed && twoDigits(pos + 1) && twoDigits(pos + 4) && text[pos + 3] == ':') {
        minutes = *twoDigits(pos + 1) * 60 + *twoDigits(pos + 4);
        const std::size_t zone = text.find_first_of("+-Zz", pos + 6);
        // A 'Z' or 'z' leaves the offset at 0, as does a time with no zone.
        if (zone != std::string_view::npos && text[zone] != 'Z' && text[zone] != 'z')
            offset = zoneOffset(text.substr(zone));
    }
    return utcDate(year, month, day, minutes, offset);
}

bool isBefore(const CivilDate& date, const CivilDate& other) {
    // A lexicographic tuple compare: year first, then month, then day.
    return std::tie(date.year, date.month, date.day) < std::tie(other.year, other.month, other.day);
}

}  // namespace

std::optional<CivilDate> parseFeedDate(std::string_view text) {
    text = trimBlanks(text);
    // A leading four-digit year selects the ISO reading; anything else, including a weekday or a
    // day first, goes to the RFC 822 reading.
    if (text.size() >= 4 && allDigits(text.substr(0, 4))) return parseIsoDate(text);
    return parseRfc822(text);
}

namespace {

// ---- Feeds -----------------------------------------------------------------

enum class FeedKind { Rss, Rdf, Atom };

constexpr std::string_view kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kDublinCoreNamespace = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view kAtomNamespace = "http://www.w3.org/2005/Atom";
constexpr std::string_view kAtom03Namespace = "http://purl.org/atom/ns#";

const xmlChar* xml(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

std::string_view namespaceOf(const xmlNode* node) {
    // An element with no namespace compares as "", which is how un-namespaced RSS elements match a
    // root that has none.
    return node->ns && node->ns->href ? reinterpret_cast<const char*>(node->ns->href) : "";
}

bool isElement(const xmlNode* node, std::string_view localName, std::string_view ns) {
    // Only the local name and the namespace URI are compared, never the prefix, so "rdf:RDF" and a
    // default-namespace "RDF" match alike.
    return node->type == XML_ELEMENT_NODE && node->name &&
           localName == reinterpret_cast<const char*>(node->name) && namespaceOf(node) == ns;
}

const xmlNode* child(const xmlNode* parent, std::string_view localName, std::string_view ns) {
    // Only direct children are searched, and the first match wins.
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
        // Text and CDATA children are joined in order; the text of child elements is not included.
        if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content)
            text += reinterpret_cast<const char*>(node->content);
    }
    return text;
}

std::string attribute(const xmlNode* element, const char* name, const char* ns = nullptr) {
    // With ns, the attribute must carry that namespace; without it, only an attribute with no
    // namespace matches. libxml2 hands back a copy, freed here once it is in a std::string, and a
    // missing attribute gives "".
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
};

// One element a date may be read from, named by local name and namespace URI.
struct DateField {
    std::string_view localName;
    std::string_view ns;
};

// The first of the fields the item has whose text reads as a date.
std::optional<CivilDate> itemDate(const xmlNode* item, std::initializer_list<DateField> fields) {
    // Fields are tried in the given order, and an element that is present but unreadable does not
    // stop the search. An item with no readable date keeps std::nullopt and is never dropped for
    // its age.
    for (const auto& field : fields) {
        const xmlNode* element = child(item, field.localName, field.ns);
        if (!element) continue;
        if (auto date = parseFeedDate(ownText(element))) return date;
    }
    return std::nullopt;
}

std::string rssItemHref(const xmlNode* item, std::string_view ns) {
    std::string href = ownText(child(item, "link", ns));
    // A link made only of blanks counts as absent, and the guid is tried instead.
    if (!trimBlanks(href).empty()) return href;
    const xmlNode* guid = child(item, "guid", ns);
    if (!guid) return {};
    // A guid is a permalink unless it says otherwise, but many that do not
    // say are plain identifiers: those only count when they are addresses.
    const std::string permaLink = attribute(guid, "isPermaLink");
    const std::string text = ownText(guid);
    const std::string_view id = trimBlanks(text);
    if (permaLink == "true") return text;
    const bool absolute = ascii::startsWithIgnoringCase(id, "http://") ||
                          ascii::startsWithIgnoringCase(id, "https://");
    return permaLink.empty() && absolute ? text : std::string();
}

std::vector<FeedItem> rssItems(const xmlNode* root) {
    const std::string_view ns = namespaceOf(root);
    std::vector<FeedItem> items;
    // Items sit in channel elements of the root's own namespace, and every such channel is read.
    for (const xmlNode* channel = root->children; channel; channel = channel->next) {
        if (!isElement(channel, "channel", ns)) continue;
        for (const xmlNode* item = channel->children; item; item = item->next) {
            if (!isElement(item, "item", ns)) continue;
            // pubDate is preferred, then Dublin Core date. The base stays empty, so the page
            // address applies.
            items.push_back({rssItemHref(item, ns),
                             itemDate(item, {{"pubDate", ns}, {"date", kDublinCoreNamespace}}),
                             {}});
        }
    }
    return items;
}

std::vector<FeedItem> rdfItems(const xmlNode* root) {
    std::vector<FeedItem> items;
    // RSS 1.0 items are siblings of the channel directly under the root, so the root's children
    // are scanned.
    for (const xmlNode* item = root->children; item; item = item->next) {
        // RSS 1.0 and 0.90 put their items in namespaces of their own.
        const std::string_view ns = item->type == XML_ELEMENT_NODE ? namespaceOf(item) : "";
        if (!isElement(item, "item", ns)) continue;
        std::string href = ownText(child(item, "link", ns));
        // An empty link falls back to the item's rdf:about.
        if (trimBlanks(href).empty()) href = attribute(item, "about", kRdfNamespace.data());
        // Dublin Core date comes first here, the reverse of rssItems.
        items.push_back({std::move(href),
                         itemDate(item, {{"date", kDublinCoreNamespace}, {"pubDate", ns}}),
                         {}});
    }
    return items;
}

// The address an Atom element's relative links resolve against: the
// page's, changed by every xml:base from the root down to it.
std::string xmlBase(const xmlNode* element, std::string_view pageUrl) {
    std::vector<std::string> bases;
    // Walks from the element up to the root element, stopping at the document node, and gathers
    // each xml:base. They are then applied root first, each resolved against the result so far; a
    // base that fails to resolve leaves that result unchanged.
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
    // Empty when nothing changed, so feedLinks reuses its page resolver instead of building a new
    // one.
    return base == pageUrl ? std::string() : base;
}

const xmlNode* atomAlternateLink(const xmlNode* entry, std::string_view ns) {
    for (const xmlNode* link = entry->children; link; link = link->next) {
        if (!isElement(link, "link", ns)) continue;
        // In Atom a missing or blank rel means alternate. The size check makes the case-blind
        // compare exact, and the first qualifying link wins, so "self" or "enclosure" links are
        // passed over.
        const std::string rel(trimBlanks(attribute(link, "rel")));
        if (rel.empty() || (rel.size() == 9 && ascii::startsWithIgnoringCase(rel, "alternate")))
            return link;
    }
    return nullptr;
}

std::vector<FeedItem> atomItems(const xmlNode* root, std::string_view pageUrl) {
    const std::string_view ns = namespaceOf(root);
    std::vector<FeedItem> items;
    for (const xmlNode* entry = root->children; entry; entry = entry->next) {
        if (!isElement(entry, "entry", ns)) continue;
        const xmlNode* link = atomAlternateLink(entry, ns);
        // An entry with no alternate link gives no item at all.
        if (!link) continue;
        // Atom 1.0's published, then updated, then Atom 0.3's issued and modified.
        items.push_back(
            {attribute(link, "href"),
             itemDate(entry,
                      {{"published", ns}, {"updated", ns}, {"issued", ns}, {"modified", ns}}),
             xmlBase(link, pageUrl)});
    }
    return items;
}

// The kind of feed the page's first element names (past the XML
// declaration, comments, processing instructions and a doctype), and where
// the markup starts. HTML pages end here without an XML parse.
std::optional<FeedKind> feedKind(std::string_view page, std::size_t& start) {
    // A UTF-8 BOM and leading blanks are skipped, and start marks where the parse begins, since an
    // XML declaration must open the document.
    std::size_t pos = page.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < page.size() && ascii::isBlank(page[pos])) ++pos;
    start = pos;
    while ((pos = page.find('<', pos)) != std::string_view::npos) {
        const std::string_view rest = page.substr(pos);
        std::size_t end;
        // Each construct that is not an element is skipped to its end; an unterminated one ends
        // the scan with no kind.
        if (rest.starts_with("<?")) {
            end = page.find("?>", pos);
        } else if (rest.starts_with("<!--")) {
            end = page.find("-->", pos);
        } else if (rest.starts_with("<!")) {
            // A doctype, perhaps with an internal subset in brackets.
            const std::size_t bracket = page.find_first_of("[>", pos);
            // In "<!DOCTYPE rss [ ... ]>" the "[" is found before any ">", so a ">" inside the
            // subset is stepped over by searching for "]" first.
            end = bracket != std::string_view::npos && page[bracket] == '['
                      ? page.find("]", bracket)
                      : bracket;
            if (end != std::string_view::npos) end = page.find('>', end);
        } else {
            // The name runs to the first blank, "/" or ">", and any prefix is dropped, so
            // "<rdf:RDF" gives "RDF". Any other first element, such as "<html", means the page is
            // no feed; namespaces are checked only after the parse.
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
    // xmlReadMemory takes an int size, so longer input is cut at INT_MAX bytes.
    const int size = markup.size() > static_cast<std::size_t>(INT_MAX)
                         ? INT_MAX
                         : static_cast<int>(markup.size());
    const int options = XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR |
                        XML_PARSE_NOWARNING | XML_PARSE_NOCDATA | XML_PARSE_COMPACT |
                        XML_PARSE_IGNORE_ENC;
    // Gives a null document when nothing could be parsed, which feedLinks checks before using the
    // root.
    return XmlDocument(xmlReadMemory(markup.data(), size, nullptr, "UTF-8", options));
}

// The scanned name and the parsed root must agree, since the scan ignored namespaces.
bool rootMatches(const xmlNode* root, FeedKind kind) {
    if (!root) return false;
    switch (kind) {
        case FeedKind::Rss:
            // "rss" passes in any namespace, "RDF" needs the RDF syntax namespace, and "feed"
            // needs Atom 1.0's or 0.3's.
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
    std::size_t start = 0;
    const auto kind = feedKind(utf8Page, start);
    // std::nullopt means the page is no feed: the scan found no feed name, nothing parsed, or the
    // root disagreed.
    if (!kind) return std::nullopt;
    const XmlDocument document = parseFeed(utf8Page.substr(start));
    const xmlNode* root = document ? xmlDocGetRootElement(document.get()) : nullptr;
    if (!rootMatches(root, *kind)) return std::nullopt;
    const std::vector<FeedItem> items = *kind == FeedKind::Rss   ? rssItems(root)
                                        : *kind == FeedKind::Rdf ? rdfItems(root)
                                                                 : atomItems(root, pageUrl);
    LinkCollector links(mask);
    const UrlResolver pageResolver(pageUrl);
    for (const auto& item : items) {
        if (trimBlanks(item.href).empty()) continue;  // not the feed's own address
        // Only days strictly before oldest are dropped, so items dated oldest itself stay, and
        // undated items always stay.
        if (item.date && isBefore(*item.date, oldest)) continue;
        // An empty base means the page address, handled by the single page resolver.
        if (item.base.empty()) {
            links.add(item.href, pageResolver);
        } else {
            links.add(item.href, UrlResolver(item.base));
        }
    }
    return links.take();
}

}  // namespace bm
