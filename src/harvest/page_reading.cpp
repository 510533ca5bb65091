/*
 * Turns fetched bytes into what the book and a harvesting cycle use. readArticle and readFeedItem
 * yield an ArticleText: title, language, structured article, plain body and, on request, the next
 * page's address. readIndex decides what an index fetch holds. It tries in turn a JSON feed, a
 * sitemap and another feed, and falls back to an HTML page's links. addSitemapLinks merges one
 * sitemap's results into what was gathered before, and daysBefore does calendar arithmetic on
 * CivilDate.
 */
#include "harvest/page_reading.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "harvest/feed_items.h"
#include "harvest/feed_links.h"
#include "harvest/gzip_body.h"
#include "harvest/json_feed.h"
#include "harvest/link_harvest.h"
#include "harvest/next_page.h"
#include "harvest/page_text.h"
#include "harvest/sitemap_reading.h"
#include "html/html_document.h"
#include "text/ascii.h"
#include "text/charset.h"
#include "text/page_limits.h"
#include "text/strip_tags.h"
#include "text/url_resolver.h"

namespace bm {

ArticleText readArticle(std::string bytes, std::string_view contentType, std::string_view pageUrl,
                        bool readUnmarked, std::optional<int> pageNumber) {
    ArticleText article;
    std::string page = takeAsUtf8(std::move(bytes), contentType);
    // A page with the TextStart marker is read by its markers: the body is cut from the raw text
    // before parsing, and a missing end marker is kept as bodyFailure instead of thrown.
    const bool marked = hasTextMarkers(page);
    if (marked) {
        try {
            article.body = pageBody(page);
        } catch (const Failure& failure) {
            article.bodyFailure = failure;
        }
    }
    {
        HtmlDocument document(page);
        // The tree holds its own text: the page goes before the article is read.
        std::string().swap(page);
        article.title = pageTitle(document);
        article.language = pageLanguage(document);
        // Read before the extraction rearranges the tree.
        if (pageNumber) article.nextPage = nextPageAddress(document, pageUrl, *pageNumber);
        if (!marked && readUnmarked) article.article = extractArticle(document, pageUrl);
    }
    // A marked page's article is built from its body, and an unmarked page's body from its
    // article. A marked page missing its end marker keeps an empty article and body. An unmarked
    // page with readUnmarked false gets only title, language and next page.
    if (marked && !article.bodyFailure)
        article.article = articleFromPlainText(article.body);
    else if (!marked && readUnmarked)
        article.body = articlePlainText(article.article);
    return article;
}

ArticleText readFeedItem(const FeedEntry& entry) {
    ArticleText text;
    {
        // A page of its own, so the item's text is read as any article page's is.
        HtmlDocument document(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
            "<article>" +
            entry.content + "</article></body></html>");
        // entry.link stands as the page address, so relative links in the item's content resolve
        // against it.
        text.article = extractArticle(document, entry.link);
    }
    // Text without the shape of an article (a run of lines) is still the item's text.
    if (text.article.blocks.empty())
        text.article.blocks = articleFromPlainText(stripTags(entry.content)).blocks;
    // A non-empty feed title overrides the extracted one. The article's own date is kept, and the
    // entry's date is used only when none was found.
    if (!entry.title.empty()) {
        text.title = entry.title;
        text.article.headline = entry.title;
    }
    if (text.article.published.empty()) text.article.published = entry.published;
    text.body = articlePlainText(text.article);
    return text;
}

namespace {

// The links follow the entries' order, one for each, taken before the feed is moved in.
IndexLinks feedIndex(FeedReading feed, IndexKind kind) {
    IndexLinks index;
    for (const FeedEntry& entry : feed.entries) index.links.push_back(entry.link);
    index.feed = std::move(feed);
    index.kind = kind;
    return index;
}

// A sitemap index's sitemaps as addresses, each once, the first few.
IndexLinks sitemapIndex(const std::vector<std::string>& sitemaps, std::string_view pageUrl,
                        int leftOut) {
    // An empty mask admits every address, and the resolver makes each href absolute against the
    // index's own address.
    LinkCollector links("");
    const UrlResolver resolver(pageUrl);
    for (const std::string& href : sitemaps) links.add(href, resolver);
    IndexLinks index;
    index.kind = IndexKind::SitemapIndex;
    index.sitemaps = links.take();
    const auto most = static_cast<std::size_t>(kMaxChildSitemaps);
    // The overflow adds to the count the reader already left out: 25 sitemaps after an earlier 3
    // keep 20 and report 8.
    if (index.sitemaps.size() > most) {
        leftOut += static_cast<int>(index.sitemaps.size() - most);
        index.sitemaps.resize(most);
    }
    index.entriesLeftOut = leftOut;
    return index;
}

std::optional<IndexLinks> sitemapLinks(std::string_view page, std::string_view pageUrl,
                                       std::string_view mask, const CivilDate& oldest) {
    auto sitemap = readSitemap(page);
    if (!sitemap) return std::nullopt;
    if (sitemap->isIndex) return sitemapIndex(sitemap->sitemaps, pageUrl, sitemap->entriesLeftOut);
    // One item with a news title anywhere makes the whole sitemap a news sitemap.
    const bool news = std::any_of(sitemap->items.begin(), sitemap->items.end(),
                                  [](const FeedItem& item) { return !item.title.empty(); });
    IndexLinks index = feedIndex(feedReading(sitemap->items, pageUrl, mask, oldest),
                                 news ? IndexKind::NewsSitemap : IndexKind::Sitemap);
    index.entriesLeftOut = sitemap->entriesLeftOut;
    return index;
}

}  // namespace

IndexLinks readIndex(std::string_view bytes, std::string_view contentType, std::string_view pageUrl,
                     std::string_view mask, const CivilDate& oldest) {
    std::string unpacked;
    // Gzip is recognised from the bytes, not the Content-Type, and unpacking is bounded by
    // kMaxPageBytes.
    if (isGzip(bytes)) {
        unpacked = gunzip(bytes, kMaxPageBytes);
        bytes = unpacked;
    }
    std::string page = decodeToUtf8(bytes, contentType);
    // The unpacked copy is released once decoded, before any reader parses the text.
    std::string().swap(unpacked);
    // Order matters: each reader that returns nothing passes the text on, and what none takes is
    // read as HTML.
    if (auto feed = readJsonFeed(page, contentType, pageUrl, mask, oldest))
        return feedIndex(std::move(*feed), IndexKind::JsonFeed);
    if (auto sitemap = sitemapLinks(page, pageUrl, mask, oldest)) return std::move(*sitemap);
    if (auto feed = readFeed(page, pageUrl, mask, oldest))
        return feedIndex(std::move(*feed), indexKindOf(page, contentType));
    const HtmlDocument document(page);
    const std::string title = ascii::toLower(pageTitle(document).value_or(""));
    IndexLinks index;
    // Only the title is checked, lower-cased, so "404 Not Found" anywhere in it marks the page and
    // no links are harvested.
    if (title.find("404 not found") != std::string::npos)
        index.notFound = true;
    else
        index.links = harvestLinks(document, pageUrl, mask);
    return index;
}

void addSitemapLinks(IndexLinks& into, IndexLinks sitemap) {
    // A sitemap without a feed, such as a sitemap index, adds nothing, not even its left-out
    // count.
    if (!sitemap.feed) return;
    if (!into.feed) into.feed = FeedReading{};
    into.feed->tooOld += sitemap.feed->tooOld;
    into.entriesLeftOut += sitemap.entriesLeftOut;
    // Addresses already held, and repeats inside this sitemap, are skipped with their entries, so
    // links and feed entries grow together.
    std::unordered_set<std::string> known(into.links.begin(), into.links.end());
    for (FeedEntry& entry : sitemap.feed->entries) {
        if (!known.insert(entry.link).second) continue;
        into.links.push_back(entry.link);
        into.feed->entries.push_back(std::move(entry));
    }
}

CivilDate daysBefore(const CivilDate& date, int days) {
    using namespace std::chrono;
    // The count goes through sys_days on the civil calendar, so month ends and leap days come out
    // right; a negative count moves forward.
    const sys_days day = year_month_day{year{date.year}, month{static_cast<unsigned>(date.month)},
                                        std::chrono::day{static_cast<unsigned>(date.day)}};
    const year_month_day before{day - std::chrono::days{days}};
    return {static_cast<int>(before.year()),
            static_cast<int>(static_cast<unsigned>(before.month())),
            static_cast<int>(static_cast<unsigned>(before.day()))};
}

}  // namespace bm
