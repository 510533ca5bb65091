#pragma once

#include <string_view>

namespace bm {

// What kind of document an index address gives.
enum class IndexKind {
    Html,  // a page whose links are harvested by mask; also anything not below
    Rss,   // RSS 2.0, RSS 1.0 (RDF) and 0.9x
    Atom,
    JsonFeed,
    Sitemap,      // <urlset> without the news extension: addresses and <lastmod>
    NewsSitemap,  // <urlset> with the news extension: titles and publication dates
    SitemapIndex,
};

// The kind of an index document from its bytes (gzipped or not) and its
// Content-Type header, without reading its items. Never throws.
IndexKind indexKindOf(std::string_view bytes, std::string_view contentType);

// The kind in words, for people: "HTML page", "RSS feed", "Atom feed",
// "JSON feed", "sitemap", "news sitemap", "sitemap index".
std::string_view indexKindName(IndexKind kind);

// Whether a cycle reads every item of it (a feed or sitemap), no mask needed.
bool isFeedLike(IndexKind kind);

}  // namespace bm
