#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "article/article.h"
#include "harvest/feed_links.h"
#include "harvest/index_kind.h"
#include "text/date_tokens.h"
#include "text/failure.h"

namespace bm {

// What an article page gives the book.
struct ArticleText {
    std::optional<std::string> title;  // nothing: the page has no title
    std::string language;              // what the page names, may be empty
    Article article;
    // The book's text: a marked page's body as the markers give it, else
    // the article's plain projection.
    std::string body;
    // A marked page whose body could not be taken (the end marker missing).
    std::optional<Failure> bodyFailure;
    // The address of the article's next page, when it was asked for and the
    // page names one (see nextPageAddress).
    std::optional<std::string> nextPage;
};

// An article page as fetched from pageUrl (bytes and the Content-Type
// header), read as the book takes it: decoded to UTF-8; the marked body as
// paragraphs when the page carries the text markers, else its article when
// readUnmarked, or nothing.
// The bytes are taken, and freed as soon as the page's tree is built, so a
// large page is never held twice. With pageNumber (the page's number in its
// article, 1 for the first), the next page's address is looked for too.
ArticleText readArticle(std::string bytes, std::string_view contentType, std::string_view pageUrl,
                        bool readUnmarked, std::optional<int> pageNumber = std::nullopt);

// A feed item's own text read as a page's article is, with the item's
// title and date; its addresses resolve against the item's link.
ArticleText readFeedItem(const FeedEntry& entry);

// A sitemap index has at most this many of its sitemaps read.
inline constexpr int kMaxChildSitemaps = 20;

// What an index page or feed gives a cycle.
struct IndexLinks {
    std::vector<std::string> links;
    // An HTML page whose title says "404 not found" gives no links.
    bool notFound = false;
    // A feed, JSON feed or sitemap: its items, one for each link (an index
    // page has none).
    std::optional<FeedReading> feed;
    IndexKind kind = IndexKind::Html;
    // A sitemap index: the sitemaps it names (resolved, http and https,
    // each once, the first kMaxChildSitemaps), whose items make its links;
    // it has none of its own.
    std::vector<std::string> sitemaps;
    // Entries left out past the limits: a sitemap's addresses past
    // kMaxSitemapEntries, a sitemap index's sitemaps past kMaxChildSitemaps.
    int entriesLeftOut = 0;
};

// The addresses of the day's articles on an index page or feed fetched from
// pageUrl: a feed's, JSON feed's or sitemap's items (those dated before
// oldest left out), else the page's links, that begin with mask. Gzipped
// bytes are unpacked first, to at most kMaxPageBytes. Throws Failure for a
// gzipped document that unpacks past that or is damaged, and for a sitemap
// that declares entities; never for other content.
IndexLinks readIndex(std::string_view bytes, std::string_view contentType, std::string_view pageUrl,
                     std::string_view mask, const CivilDate& oldest);

// A sitemap's links and items added to those of the sitemap index (or
// sitemaps) read before it: each address once, the first kept.
void addSitemapLinks(IndexLinks& into, IndexLinks sitemap);

// The date days before date.
CivilDate daysBefore(const CivilDate& date, int days);

}  // namespace bm
