#include "harvest/page_reading.h"

#include <chrono>
#include <memory>

#include "harvest/feed_links.h"
#include "harvest/link_harvest.h"
#include "harvest/page_text.h"
#include "html/html_document.h"
#include "text/ascii.h"
#include "text/charset.h"

namespace bm {

namespace {

ArticleText readDecodedArticle(std::string page, std::string_view pageUrl, bool readUnmarked) {
    ArticleText article;
    auto document = std::make_unique<HtmlDocument>(page);
    article.title = pageTitle(*document);
    article.language = pageLanguage(*document);
    if (hasTextMarkers(page)) {
        try {
            article.body = pageBody(page);
            article.article = articleFromPlainText(article.body);
        } catch (const Failure& failure) {
            article.bodyFailure = failure;
        }
    } else if (readUnmarked) {
        // A page may be tens of megabytes: the tree holds what the article
        // needs, and the tree goes before the article's text is made.
        std::string().swap(page);
        article.article = extractArticle(*document, pageUrl);
        document.reset();
        article.body = articlePlainText(article.article);
    }
    return article;
}

}  // namespace

ArticleText readArticle(std::string_view bytes, std::string_view contentType,
                        std::string_view pageUrl, bool readUnmarked) {
    return readDecodedArticle(decodeToUtf8(bytes, contentType), pageUrl, readUnmarked);
}

ArticleText readArticle(std::string&& bytes, std::string_view contentType, std::string_view pageUrl,
                        bool readUnmarked) {
    std::string page = decodeToUtf8(bytes, contentType);
    std::string().swap(bytes);
    return readDecodedArticle(std::move(page), pageUrl, readUnmarked);
}

IndexLinks readIndex(std::string_view bytes, std::string_view contentType, std::string_view pageUrl,
                     std::string_view mask, const CivilDate& oldest) {
    const std::string page = decodeToUtf8(bytes, contentType);
    if (auto items = feedLinks(page, pageUrl, mask, oldest)) return {std::move(*items), false};
    const HtmlDocument document(page);
    const std::string title = ascii::toLower(pageTitle(document).value_or(""));
    if (title.find("404 not found") != std::string::npos) return {{}, true};
    return {harvestLinks(document, pageUrl, mask), false};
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
