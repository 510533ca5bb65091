/*
 * Gathers what a page states about its article in one walk over the whole tree, then picks each
 * field from those findings in a fixed order of preference. collect fills a Collected with meta
 * tags, raw JSON-LD script texts, the first lang, title, h1, base and time it meets, and elements
 * marked as author or datePublished. readPageMetadata ranks the sources per field through firstOf,
 * mostly JSON-LD, then meta tags, then marked elements. The page's base is resolved first, because
 * the lead image resolves against it.
 */
#include "article/article_metadata.h"

#include <libxml/tree.h>

#include <algorithm>
#include <array>

#include "article/article_elements.h"
#include "article/article_json_ld.h"
#include "article/article_runs.h"
#include "article/article_tree_walk.h"
#include "html/html_document.h"
#include "text/charset.h"
#include "text/url_resolver.h"

namespace bm {

namespace {

// A byline is a name or a few: longer text marked as the author is a bio.
constexpr std::size_t kLongestByline = 100;
// So many names are enough; a page that marks more marks its comments.
constexpr std::size_t kMostBylines = 6;

// The meta tags that name each field, best first.
constexpr std::string_view kHeadlineNames[] = {"og:title", "twitter:title", "dc.title"};
// "datepublished" also names the pairs collectElement adds for non-meta elements with
// itemprop="datePublished", so those rank third here.
constexpr std::string_view kPublishedNames[] = {"article:published_time",
                                                "og:article:published_time",
                                                "datepublished",
                                                "parsely-pub-date",
                                                "sailthru.date",
                                                "dc.date.issued",
                                                "dcterms.date",
                                                "dc.date",
                                                "pubdate",
                                                "publishdate",
                                                "date"};
// bylinesOf reads these keys in this order and takes every meta tag that has the key, not only the
// first.
constexpr std::string_view kAuthorNames[] = {"author", "parsely-author", "sailthru.author",
                                             "dc.creator", "article:author"};
constexpr std::string_view kSiteNames[] = {"og:site_name", "application-name",
                                           "apple-mobile-web-app-title"};
constexpr std::string_view kImageNames[] = {"og:image", "og:image:url", "og:image:secure_url",
                                            "twitter:image", "twitter:image:src"};
// Consulted only when the html element gives no lang or xml:lang.
constexpr std::string_view kLanguageNames[] = {"content-language", "og:locale", "dc.language"};

// Folds ASCII letters only; other bytes, UTF-8 included, pass through unchanged.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Blanks collapsed and trimmed, any bytes made valid UTF-8.
std::string tidy(std::string_view text) {
    // RunBuilder does the work: blanks and no-break spaces collapse, a blank before the first
    // character is never set, and a pending blank at the end is never written. For example, "
    // Jane\n  Doe " gives "Jane Doe".
    RunBuilder runs;
    runs.appendText(validUtf8(text));
    std::string out;
    appendPlain(runs.take(), out);
    return out;
}

std::string textOf(const xmlNode* element) {
    return tidy(textContent(element));
}

// Also takes scheme-relative addresses; addByline uses it to drop author values that are links
// rather than names.
bool looksLikeAddress(std::string_view text) {
    return text.starts_with("http://") || text.starts_with("https://") || text.starts_with("//");
}

// The names a member states: a string, or the "name" of the objects it
// holds.
std::vector<std::string> namesIn(std::string_view json, std::string_view key) {
    std::vector<std::string> names;
    for (const std::string_view value : jsonMemberValues(json, key)) {
        // A value opening with a quote is a string; any other (an object or array) is searched for
        // "name" members.
        if (value.front() == '"') {
            names.push_back(jsonStringValue(value));
            continue;
        }
        for (std::string& name : jsonStringMembers(value, "name")) names.push_back(std::move(name));
    }
    return names;
}

// Everything one walk gathers. Each single-text field keeps the first element that gave it a
// non-empty value; a later element fills it only while it is still empty.
struct Collected {
    // In page order, duplicates kept; only pairs whose key and content are both non-empty.
    std::vector<std::pair<std::string, std::string>> meta;  // lower-case name, content
    std::vector<std::string> linkedData;
    std::vector<std::string> markedAuthors;
    std::string htmlLanguage;
    std::string title;
    std::string firstHeading;
    std::string time;
    std::string base;
};

// The order of names decides before page order: an og:title late in the page beats an earlier
// twitter:title. Returns "" when no name has content.
std::string metaValue(const Collected& page, const std::string_view* names, std::size_t count) {
    for (std::size_t n = 0; n < count; ++n)
        for (const auto& [name, content] : page.meta)
            if (name == names[n] && !content.empty()) return content;
    return {};
}

template <std::size_t N>
std::string metaValue(const Collected& page, const std::string_view (&names)[N]) {
    return metaValue(page, names, N);
}

void collectElement(Collected& page, const xmlNode* node, std::string_view name) {
    if (name == "meta") {
        std::string_view key = attributeView(node, "property");
        if (key.empty()) key = attributeView(node, "name");
        if (key.empty()) key = attributeView(node, "itemprop");
        if (key.empty()) key = attributeView(node, "http-equiv");
        const std::string_view content = attributeView(node, "content");
        // The content is tidied, but the key is only lower-cased.
        if (!key.empty() && !content.empty()) page.meta.emplace_back(lower(key), tidy(content));
    } else if (name == "html" && page.htmlLanguage.empty()) {
        page.htmlLanguage = tidy(attributeView(node, "lang"));
        if (page.htmlLanguage.empty()) page.htmlLanguage = tidy(attributeView(node, "xml:lang"));
    } else if (name == "title" && page.title.empty()) {
        page.title = textOf(node);
    } else if (name == "h1" && page.firstHeading.empty()) {
        page.firstHeading = textOf(node);
    } else if (name == "base" && page.base.empty()) {
        // Kept as written; readPageMetadata resolves it against the page address.
        page.base = std::string(attributeView(node, "href"));
    } else if (name == "time" && page.time.empty()) {
        page.time = tidy(attributeView(node, "datetime"));
    }
    const std::string_view itemprop = attributeView(node, "itemprop");
    // A meta tag with itemprop="datePublished" already entered under its lower-cased key, so only
    // other elements are added here, to avoid counting it twice.
    if (itemprop == "datePublished" && name != "meta") {
        std::string value = tidy(attributeView(node, "datetime"));
        if (value.empty()) value = tidy(attributeView(node, "content"));
        if (!value.empty()) page.meta.emplace_back("datepublished", std::move(value));
    }
    const bool author = itemprop == "author" || itemprop == "creator" ||
                        (name == "a" && attributeView(node, "rel") == "author");
    // Takes the element's whole text; a leading "By " is cut later in addByline.
    if (author && page.markedAuthors.size() < kMostBylines)
        page.markedAuthors.push_back(textOf(node));
}

// The first callback's result decides whether the walk goes below a node. Scripts and the title
// are read whole, and style and svg are skipped, so nothing under any of them is visited.
Collected collect(xmlNode* root) {
    Collected page;
    walkTree(
        root,
        [&](xmlNode* node) {
            if (node->type != XML_ELEMENT_NODE) return false;
            const std::string_view name = elementName(node);
            if (name == "script") {
                // Any type holding "ld+json" counts. The text is kept raw, untidied, because it is
                // parsed as JSON later.
                if (attributeView(node, "type").find("ld+json") != std::string_view::npos)
                    page.linkedData.push_back(textContent(node));
                return false;
            }
            if (name == "style" || name == "svg") return false;
            collectElement(page, node, name);
            return name != "title";
        },
        [](xmlNode*) {});
    return page;
}

// "By Jane Doe" becomes "Jane Doe"; only "By " and "by " are cut. An empty name, a name over
// kLongestByline, an address, a name past the cap and a repeat (compared after tidying) are all
// dropped.
void addByline(std::vector<std::string>& bylines, std::string name) {
    name = tidy(name);
    if (name.size() >= 3 && (name.starts_with("By ") || name.starts_with("by "))) name.erase(0, 3);
    if (name.empty() || name.size() > kLongestByline || looksLikeAddress(name)) return;
    if (bylines.size() >= kMostBylines) return;
    if (std::find(bylines.begin(), bylines.end(), name) == bylines.end())
        bylines.push_back(std::move(name));
}

// The sources are never merged: the first one that yields an accepted name gives all the bylines.
std::vector<std::string> bylinesOf(const Collected& page) {
    std::vector<std::string> bylines;
    for (const std::string& json : page.linkedData)
        for (std::string& name : namesIn(json, "author")) addByline(bylines, std::move(name));
    if (!bylines.empty()) return bylines;
    for (const std::string_view key : kAuthorNames)
        for (const auto& [name, content] : page.meta)
            if (name == key) addByline(bylines, content);
    if (!bylines.empty()) return bylines;
    for (const std::string& name : page.markedAuthors) addByline(bylines, name);
    return bylines;
}

// Searches the scripts in page order and returns the first member whose tidied value is non-empty,
// tidied.
std::string firstLinkedData(const Collected& page, std::string_view key) {
    for (const std::string& json : page.linkedData)
        for (std::string& value : jsonStringMembers(json, key))
            if (!tidy(value).empty()) return tidy(value);
    return {};
}

// A string image is returned as written; the caller tidies it. For an object, "url" ranks before
// "contentUrl", and an object with neither passes the search on to the next value.
std::string linkedDataImage(const Collected& page) {
    for (const std::string& json : page.linkedData)
        for (const std::string_view value : jsonMemberValues(json, "image")) {
            if (value.front() == '"') return jsonStringValue(value);
            auto found = jsonStringMembers(value, "url");
            if (found.empty()) found = jsonStringMembers(value, "contentUrl");
            if (!found.empty()) return found.front();
        }
    return {};
}

// Only object values count; a publisher given as a plain string is passed over.
std::string publisherName(const Collected& page) {
    for (const std::string& json : page.linkedData)
        for (const std::string_view value : jsonMemberValues(json, "publisher"))
            if (value.front() == '{')
                for (std::string& name : jsonStringMembers(value, "name"))
                    if (!tidy(name).empty()) return tidy(name);
    return {};
}

// Searches across all scripts; on a tie in length the earlier body stays. The bytes are made valid
// UTF-8 but blanks are kept as stated.
std::string longestArticleBody(const Collected& page) {
    std::string longest;
    for (const std::string& json : page.linkedData)
        for (std::string& body : jsonStringMembers(json, "articleBody"))
            if (body.size() > longest.size()) longest = std::move(body);
    return validUtf8(longest);
}

// The fold runs left to right and assigns only while chosen is still empty, so firstOf("", "b",
// "c") gives "b" and all-empty gives "". Every argument is computed before the call, even those
// that lose.
template <typename... Texts>
std::string firstOf(Texts&&... texts) {
    std::string chosen;
    ((chosen.empty() ? void(chosen = std::forward<Texts>(texts)) : void()), ...);
    return chosen;
}

}  // namespace

// With a null root only baseAddress is set, to the page's own address.
PageMetadata readPageMetadata(xmlNode* root, std::string_view pageAddress) {
    PageMetadata metadata;
    metadata.baseAddress = std::string(pageAddress);
    if (!root) return metadata;
    const Collected page = collect(root);
    if (!page.base.empty()) {
        const UrlResolver pageResolver(pageAddress);
        // If the base does not resolve to an http address, the page's own address stays.
        metadata.baseAddress = pageResolver.resolveHttp(page.base).value_or(metadata.baseAddress);
    }
    const UrlResolver resolver(metadata.baseAddress);
    // Leaves out the h1 and the title, so callers can tell a headline the page states from one
    // that is guessed.
    metadata.statedHeadline =
        firstOf(firstLinkedData(page, "headline"), metaValue(page, kHeadlineNames));
    metadata.headline = firstOf(metadata.statedHeadline, page.firstHeading, page.title);
    metadata.bylines = bylinesOf(page);
    metadata.published = firstOf(firstLinkedData(page, "datePublished"),
                                 metaValue(page, kPublishedNames), page.time);
    // Here meta tags rank before JSON-LD, the other way round from the headline and the date.
    metadata.siteName = firstOf(metaValue(page, kSiteNames), publisherName(page));
    metadata.language = firstOf(page.htmlLanguage, metaValue(page, kLanguageNames),
                                firstLinkedData(page, "inLanguage"));
    const std::string image = firstOf(metaValue(page, kImageNames), tidy(linkedDataImage(page)));
    // An image that does not resolve leaves leadImage empty.
    if (!image.empty()) metadata.leadImage = resolver.resolveHttp(image).value_or("");
    metadata.linkedDataBody = longestArticleBody(page);
    return metadata;
}

}  // namespace bm
