#pragma once

#include <optional>
#include <string>
#include <vector>

#include "harvest/feed_items.h"

namespace bm {

// A sitemap's addresses and dates, or a sitemap index's sitemaps, as the
// document states them (not yet resolved).
struct SitemapReading {
    bool isIndex = false;  // <sitemapindex>: sitemaps holds its <loc>s
    // <url>: <loc>; the date <news:publication_date>, else <lastmod>; the
    // title <news:title>. No text.
    std::vector<FeedItem> items;
    std::vector<std::string> sitemaps;
    // <url> or <sitemap> entries past kMaxSitemapEntries, left out.
    int entriesLeftOut = 0;
};

// A sitemap lists at most this many addresses, as the sitemap protocol has it.
inline constexpr int kMaxSitemapEntries = 50'000;

// When utf8Page is a sitemap (<urlset>) or a sitemap index
// (<sitemapindex>): what it lists, up to the first error in its markup.
// Read as it is parsed, without a tree, by libxml2 without network, DTD
// loading or entity expansion; a document that declares an entity is
// refused (throws Failure), as no sitemap needs one. Nothing for other
// pages.
std::optional<SitemapReading> readSitemap(std::string_view utf8Page);

}  // namespace bm
