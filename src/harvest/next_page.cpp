/*
 * Finds the address of an article's next page in a parsed HTML page, and tests whether an address
 * can be that next page. nextPageAddress walks the elements once. It keeps the first <base> href
 * and gathers the hrefs of rel="next" links and of pager anchors whose text names the next page.
 * It resolves them only after the walk. isNextPageAddress then checks each one: it builds with
 * nextPageForms every path and query the next page may have and wants an exact match. The first
 * matching candidate in document order wins.
 */
#include "harvest/next_page.h"

#include <libxml/tree.h>

#include <array>
#include <vector>

#include "html/html_document.h"
#include "text/ascii.h"
#include "text/url_reference.h"
#include "text/url_resolver.h"

namespace bm {

namespace {

// Query names whose value may be the page number, compared after lower-casing the other side, so
// "Page=2" counts too. On page 1 each is also appended as "=2".
constexpr std::array<std::string_view, 4> kPageQueryNames = {"page", "p", "pg", "paged"};

// Words a pager's element carries in its class, id or aria-label. A bare
// "page" is not one: many sites wrap the whole page in class="page".
constexpr std::array<std::string_view, 8> kPagerWords = {"pagination",   "pager",    "paging",
                                                         "pagenav",      "page-nav", "page-links",
                                                         "page-numbers", "pagelinks"};

// What a pager's link to the next page says, lower case, blanks collapsed.
constexpr std::array<std::string_view, 16> kNextTexts = {"next",
                                                         "next page",
                                                         "next ›",
                                                         "next »",
                                                         "next →",
                                                         "next >",
                                                         "›",
                                                         "»",
                                                         "→",
                                                         ">",
                                                         ">>",
                                                         "weiter",
                                                         "nächste seite",
                                                         "suivant",
                                                         "page suivante",
                                                         "siguiente"};

bool isPageQueryName(std::string_view name) {
    for (const std::string_view known : kPageQueryNames)
        if (ascii::toLower(name) == known) return true;
    return false;
}

// The page number n written into the last segment of a path, or a page
// query value, at [begin, end) of address (path, then "?" and query).
bool isPageNumberAt(std::string_view address, std::size_t pathSize, std::size_t begin,
                    std::size_t end, int number) {
    // A number written with a leading zero, such as "02", is never taken for a page number.
    if (begin < address.size() && address[begin] == '0') return false;
    // The address is path, "?", query, so any position past pathSize lies in the query.
    if (begin > pathSize) {
        // A query value: "page=n" after "?" or "&".
        const std::size_t start = address.find_last_of("?&", begin - 1);
        // The digits must follow "=" directly, and the name runs from just after the last "?" or
        // "&" up to that "=": in "/a?x=1&page=3" the 3 gives the name "page".
        if (start == std::string_view::npos || address[begin - 1] != '=') return false;
        return isPageQueryName(address.substr(start + 1, begin - 2 - start));
    }
    const std::string_view path = address.substr(0, pathSize);
    // When no "/" precedes begin, rfind gives npos and npos + 1 wraps to 0, so the segment starts
    // at the path's start.
    const std::size_t segmentStart = path.rfind('/', begin == 0 ? 0 : begin - 1) + 1;
    std::size_t segmentEnd = path.find('/', end);
    if (segmentEnd == std::string_view::npos) segmentEnd = path.size();
    // Only the last segment, but for a trailing slash.
    if (segmentEnd + 1 < path.size()) return false;
    const std::string_view before = path.substr(segmentStart, begin - segmentStart);
    // The digits must end the segment or stand just before a dot, as in "story-2.html".
    const bool endsSegment = end == segmentEnd || path[end] == '.';
    if (!endsSegment) return false;
    // "page" in any case just before the digits marks a page number on every page, so "/a/page1"
    // counts from page 1.
    if (ascii::toLower(before).ends_with("page")) return true;
    if (before.empty()) {
        // "/page/n" names itself; a bare "/n" only from page 2 on, as the
        // first page's own address may end in an article's number.
        const std::string_view parent = path.substr(0, segmentStart == 0 ? 0 : segmentStart - 1);
        if (ascii::toLower(parent).ends_with("/page")) return true;
        return number >= 2;
    }
    // After "-" or "_" the digits count only from page 2 on: on page 3, "/a/story-3.html" gives
    // "/a/story-4.html".
    return (before.back() == '-' || before.back() == '_') && number >= 2;
}

// Every address that page pageNumber + 1 may have, path and query alone.
std::vector<std::string> nextPageForms(std::string_view path, std::optional<std::string_view> query,
                                       int pageNumber) {
    std::vector<std::string> forms;
    const std::string queryText = query ? "?" + std::string(*query) : std::string();
    const std::string address = std::string(path) + queryText;
    const std::string next = std::to_string(pageNumber + 1);
    // Each digit run equal to pageNumber's text that isPageNumberAt accepts gives one form, with
    // only that run replaced. On page 3, "/a/3/?page=3" gives both "/a/4/?page=3" and
    // "/a/3/?page=4", never both changed at once.
    for (std::size_t i = 0; i < address.size();) {
        if (!ascii::isDigit(address[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < address.size() && ascii::isDigit(address[end])) ++end;
        // Whole runs are compared, so 3 never matches inside 13 or 30.
        if (address.substr(i, end - i) == std::to_string(pageNumber) &&
            isPageNumberAt(address, path.size(), i, end, pageNumber))
            forms.push_back(address.substr(0, i) + next + address.substr(end));
        i = end;
    }
    // From here on, forms add a 2 where the first page's address has no number; only page 1 gets
    // these.
    if (pageNumber != 1) return forms;
    std::string_view base = path;
    // The trailing slash is dropped before appending, so "/a/" and "/a" both give "/a/2", "/a/2/",
    // "/a/page/2" and "/a/page/2/". A root path "/" gives none of these.
    if (base.ends_with('/')) base.remove_suffix(1);
    if (!base.empty()) {
        for (const char* added : {"/2", "/2/", "/page/2", "/page/2/"})
            forms.push_back(std::string(base) + added + queryText);
        const std::size_t slash = path.rfind('/');
        const std::size_t dot = path.rfind('.');
        // The -2 and _2 forms need a dot after the last slash, not right after it: "/a/story.html"
        // gives "/a/story-2.html" and "/a/story_2.html".
        if (!path.ends_with('/') && dot != std::string_view::npos && dot > slash + 1) {
            for (const char* added : {"-2", "_2"})
                forms.push_back(std::string(path.substr(0, dot)) + added +
                                std::string(path.substr(dot)) + queryText);
        }
    }
    // A page query joins an existing query with "&", else begins one with "?".
    for (const std::string_view name : kPageQueryNames)
        forms.push_back(std::string(path) + (query ? queryText + "&" : "?") + std::string(name) +
                        "=2");
    return forms;
}

// Runs of blanks become one space, and leading and trailing blanks are dropped, so "  Next\n Page
// " reads "next page".
std::string collapsedLowerText(const xmlNode* node) {
    std::string text;
    for (const char c : textContent(node)) {
        if (ascii::isBlank(c)) {
            if (!text.empty() && text.back() != ' ') text += ' ';
        } else {
            text += ascii::lower(c);
        }
    }
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool hasRelNext(const xmlNode* element) {
    // The value is split at single spaces and each token compared whole, so "nofollow next" counts
    // and "nextpage" does not.
    const std::string rel = ascii::toLower(attributeValue(element, "rel"));
    std::size_t start = 0;
    while (start < rel.size()) {
        const std::size_t end = rel.find(' ', start);
        if (rel.substr(start, end - start) == "next") return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

bool isPager(const xmlNode* element) {
    for (const char* attribute : {"class", "id", "aria-label"}) {
        // A substring test: class="nav pagination-wrap" matches "pagination".
        const std::string value = ascii::toLower(attributeValue(element, attribute));
        for (const std::string_view word : kPagerWords)
            if (value.find(word) != std::string::npos) return true;
    }
    return false;
}

bool insidePager(const xmlNode* anchor) {
    int levels = 0;
    // At most six ancestors are looked at. The search gives up at body, html or a node with an
    // empty element name, so a pager must sit close around the anchor.
    for (const xmlNode* up = anchor->parent; up && levels < 6; up = up->parent, ++levels) {
        const std::string_view name = elementName(up);
        if (name == "body" || name == "html" || name.empty()) return false;
        if (isPager(up)) return true;
    }
    return false;
}

bool saysNextPage(const xmlNode* anchor, int pageNumber) {
    const std::string text = collapsedLowerText(anchor);
    const std::string next = std::to_string(pageNumber + 1);
    // On page 2 the texts "3" and "page 3" count, beside the fixed texts of kNextTexts.
    if (text == next || text == "page " + next) return true;
    for (const std::string_view known : kNextTexts)
        if (text == known) return true;
    return false;
}

}  // namespace

bool isNextPageAddress(std::string_view pageUrl, std::string_view candidate, int pageNumber) {
    const UrlReference page = UrlReference::split(pageUrl);
    const UrlReference next = UrlReference::split(candidate);
    // Both addresses need an authority, and page numbers start at 1.
    if (!page.authority || !next.authority || pageNumber < 1) return false;
    if (ascii::toLower(page.scheme) != ascii::toLower(next.scheme) ||
        ascii::toLower(*page.authority) != ascii::toLower(*next.authority))
        return false;
    // Scheme and host are compared ignoring case. Path and query must equal a form exactly, and
    // any fragment is left out of the comparison.
    const std::string wanted =
        std::string(next.path) + (next.query ? "?" + std::string(*next.query) : std::string());
    for (const std::string& form : nextPageForms(page.path, page.query, pageNumber))
        if (form == wanted) return true;
    return false;
}

std::optional<std::string> nextPageAddress(const HtmlDocument& document, std::string_view pageUrl,
                                           int pageNumber) {
    xmlNode* root = document.root();
    std::optional<std::string> base;
    std::vector<std::string> candidates;
    // One pass in document order. A <link> or <a> with an href becomes a candidate when its rel
    // names next; an <a> may also qualify by sitting in a pager and saying next.
    for (xmlNode* element = root; element; element = nextElement(element, root)) {
        const std::string_view name = elementName(element);
        if (name == "base" && !base && hasAttribute(element, "href"))
            base = attributeValue(element, "href");
        if ((name != "link" && name != "a") || !hasAttribute(element, "href")) continue;
        const bool named = hasRelNext(element);
        if (named || (name == "a" && insidePager(element) && saysNextPage(element, pageNumber)))
            candidates.push_back(attributeValue(element, "href"));
    }
    // The walk is over, so a <base> placed after the candidates still applies. The base resolves
    // against the page's address; when it does not resolve, the page's address serves instead.
    const UrlResolver pageResolver(pageUrl);
    const std::optional<std::string> baseUrl =
        base ? pageResolver.resolvePage(*base) : std::nullopt;
    const UrlResolver resolver(baseUrl ? std::string_view(*baseUrl) : pageUrl);
    // The page's own address goes through the resolver too, so both sides of the test are in the
    // same form; if it does not resolve, no candidate is accepted.
    const std::optional<std::string> page = pageResolver.resolvePage(pageUrl);
    for (const std::string& href : candidates) {
        const std::optional<std::string> address = resolver.resolvePage(href);
        // A rel="next" pointing to another story fails the address test, and the search goes on to
        // the next candidate.
        if (address && page && isNextPageAddress(*page, *address, pageNumber)) return address;
    }
    return std::nullopt;
}

}  // namespace bm
