// The JSON feed and sitemap readers over any response (the input's first
// line is the Content-Type header), as a cycle reads an index: links are
// addresses as the harvest gives them, one item for each, a sitemap index
// names at most its limit of sitemaps, and a hostile document (entities, a
// gzip bomb) ends in the program's failure, never in a crash or a blow-up.
#include "fuzz_checks.h"
#include "harvest/gzip_body.h"
#include "harvest/index_kind.h"
#include "harvest/json_feed.h"
#include "harvest/page_reading.h"
#include "harvest/sitemap_reading.h"
#include "text/failure.h"

namespace {

constexpr std::string_view kIndexUrl = "https://news.example/sitemaps/index.xml";
constexpr bm::CivilDate kOldest{2024, 3, 1};

void checkIndex(const bm::IndexLinks& index, bool gzipped, bm::IndexKind kind) {
    using namespace bm;
    fuzz::requireLinks(index.links);
    fuzz::requireLinks(index.sitemaps);
    fuzz::require(index.sitemaps.size() <= static_cast<std::size_t>(kMaxChildSitemaps),
                  "a sitemap index names at most its limit of sitemaps");
    fuzz::require(index.links.size() <= static_cast<std::size_t>(kMaxSitemapEntries) ||
                      index.kind == IndexKind::Html,
                  "a sitemap gives at most its limit of addresses");
    fuzz::require(index.sitemaps.empty() || index.kind == IndexKind::SitemapIndex,
                  "only a sitemap index names sitemaps");
    if (index.feed) {
        fuzz::require(index.feed->entries.size() == index.links.size(), "an item for each link");
        for (const FeedEntry& entry : index.feed->entries) {
            fuzz::require(fuzz::isUtf8(entry.title), "a title is UTF-8", entry.title);
            fuzz::require(entry.title.find('\n') == std::string::npos, "a title is one line",
                          entry.title);
            fuzz::require(entry.published.empty() || entry.published.size() == 10,
                          "a date is YYYY-MM-DD", entry.published);
        }
    }
    // The kind told from the bytes is the kind read, for a JSON feed.
    if (!gzipped)
        fuzz::require((kind == IndexKind::JsonFeed) == (index.kind == IndexKind::JsonFeed),
                      "indexKindOf and readIndex agree on a JSON feed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    const auto [contentType, bytes] = fuzz::splitFirstLine(fuzz::bytesOf(data, size));
    const IndexKind kind = indexKindOf(bytes, contentType);
    try {
        checkIndex(readIndex(bytes, contentType, kIndexUrl, "", kOldest), isGzip(bytes), kind);
    } catch (const Failure& failure) {
        // Only what the readers promise to refuse is refused.
        const std::string& why = failure.description();
        fuzz::require(isGzip(bytes) || why.starts_with("The sitemap declares an entity"),
                      "only a gzipped document or a sitemap with entities fails", why);
    }
    try {
        if (const auto sitemap = readSitemap(bytes)) {
            fuzz::require(sitemap->items.size() <= static_cast<std::size_t>(kMaxSitemapEntries),
                          "a sitemap holds at most its limit of entries");
            fuzz::require(sitemap->isIndex || sitemap->sitemaps.empty(),
                          "only a sitemap index names sitemaps");
        }
    } catch (const Failure&) {
    }
    if (const auto feed = readJsonFeed(bytes, contentType, kIndexUrl, "", kOldest)) {
        std::vector<std::string> links;
        for (const FeedEntry& entry : feed->entries) links.push_back(entry.link);
        fuzz::requireLinks(links);
    }
    return 0;
}
