/*
 * Tells an index document's kind from its opening without reading its items. A gzipped body is
 * unpacked only as far as needed, and the bytes are decoded to UTF-8 by their Content-Type. A JSON
 * Feed is tried first; otherwise the local name of the XML root element decides, and anything
 * unrecognised counts as an HTML page.
 */
#include "harvest/index_kind.h"

#include <string>

#include "harvest/gzip_body.h"
#include "harvest/json_feed.h"
#include "harvest/xml_root.h"
#include "text/charset.h"
#include "text/page_limits.h"

namespace bm {
namespace {

// Enough of a gzipped document to find its first element past a long prolog.
constexpr std::size_t kKindBytes = 64 * 1024;

// Matched anywhere in the root's start tag, so the news extension counts only when it is declared
// there.
constexpr std::string_view kNewsNamespace = "http://www.google.com/schemas/sitemap-news/";

IndexKind xmlKind(std::string_view page) {
    const auto root = xmlRootOf(page);
    if (!root) return IndexKind::Html;
    const std::string_view name = root->localName;
    if (name == "rss" || name == "RDF") return IndexKind::Rss;
    if (name == "feed") return IndexKind::Atom;
    if (name == "sitemapindex") return IndexKind::SitemapIndex;
    if (name == "urlset")
        return root->startTag.find(kNewsNamespace) != std::string_view::npos
                   ? IndexKind::NewsSitemap
                   : IndexKind::Sitemap;
    return IndexKind::Html;
}

}  // namespace

IndexKind indexKindOf(std::string_view bytes, std::string_view contentType) {
    std::string unpacked;
    if (isGzip(bytes)) {
        unpacked = gunzipStart(bytes, kKindBytes);
        // Only a whole JSON document tells whether it is a JSON feed.
        if (unpacked.find_first_not_of(" \t\r\n") == unpacked.find('{'))
            unpacked = gunzipStart(bytes, static_cast<std::size_t>(kMaxPageBytes));
        // unpacked lives in the outer scope because bytes now views it.
        bytes = unpacked;
    }
    const std::string page = decodeToUtf8(bytes, contentType);
    if (isJsonFeed(page, contentType)) return IndexKind::JsonFeed;
    return xmlKind(page);
}

std::string_view indexKindName(IndexKind kind) {
    switch (kind) {
        case IndexKind::Html:
            return "HTML page";
        case IndexKind::Rss:
            return "RSS feed";
        case IndexKind::Atom:
            return "Atom feed";
        case IndexKind::JsonFeed:
            return "JSON feed";
        case IndexKind::Sitemap:
            return "sitemap";
        case IndexKind::NewsSitemap:
            return "news sitemap";
        case IndexKind::SitemapIndex:
            return "sitemap index";
    }
    return "HTML page";
}

bool isFeedLike(IndexKind kind) {
    return kind != IndexKind::Html;
}

}  // namespace bm
