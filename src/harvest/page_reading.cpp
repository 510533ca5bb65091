#include "harvest/page_reading.h"

#include <chrono>

#include "harvest/feed_links.h"
#include "harvest/link_harvest.h"
#include "harvest/next_page.h"
#include "harvest/page_text.h"
#include "html/html_document.h"
#include "text/ascii.h"
#include "text/charset.h"
#include "text/strip_tags.h"

namespace bm {

ArticleText readArticle(std::string bytes, std::string_view contentType, std::string_view pageUrl,
                        bool readUnmarked, std::optional<int> pageNumber) {
    ArticleText article;
    std::string page = takeAsUtf8(std::move(bytes), contentType);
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
        text.article = extractArticle(document, entry.link);
    }
    // Text without the shape of an article (a run of lines) is still the item's text.
    if (text.article.blocks.empty())
        text.article.blocks = articleFromPlainText(stripTags(entry.content)).blocks;
    if (!entry.title.empty()) {
        text.title = entry.title;
        text.article.headline = entry.title;
    }
    if (text.article.published.empty()) text.article.published = entry.published;
    text.body = articlePlainText(text.article);
    return text;
}

IndexLinks readIndex(std::string_view bytes, std::string_view contentType, std::string_view pageUrl,
                     std::string_view mask, const CivilDate& oldest) {
    const std::string page = decodeToUtf8(bytes, contentType);
    if (auto feed = readFeed(page, pageUrl, mask, oldest)) {
        IndexLinks index;
        for (const FeedEntry& entry : feed->entries) index.links.push_back(entry.link);
        index.feed = std::move(feed);
        return index;
    }
    const HtmlDocument document(page);
    const std::string title = ascii::toLower(pageTitle(document).value_or(""));
    if (title.find("404 not found") != std::string::npos) return {{}, true, std::nullopt};
    return {harvestLinks(document, pageUrl, mask), false, std::nullopt};
}

CivilDate daysBefore(const CivilDate& date, int days) {
    using namespace std::chrono;
    const sys_days day = year_month_day{year{date.year}, month{static_cast<unsigned>(date.month)},
                                        std::chrono::day{static_cast<unsigned>(date.day)}};
    const year_month_day before{day - std::chrono::days{days}};
    return {static_cast<int>(before.year()),
            static_cast<int>(static_cast<unsigned>(before.month())),
            static_cast<int>(static_cast<unsigned>(before.day()))};
}

}  // namespace bm
