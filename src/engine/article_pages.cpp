/*
 * Collects the pages of one article as they are fetched and joins them into one article. The
 * constructor marks the first address as seen; each fetched page, or its failure, goes to take(),
 * which keeps the page and returns the next address to fetch while following is on, the page limit
 * holds, and that address is new and on the first page's host. Once take() returns nothing, the
 * caller reads failure() or joined().
 */
#include "engine/article_pages.h"

#include "net/url_host.h"

namespace bm {

namespace {

// The book's paragraph break, which also parts the pages' bodies.
constexpr const char* kPageBreak = "\r\r";

}  // namespace

ArticlePages::ArticlePages(std::string address, bool follow)
    : m_pageAddress(std::move(address)), m_follow(follow) {
    m_seen.insert(m_pageAddress);
}

std::optional<std::string> ArticlePages::take(std::optional<Failure> failure, ArticleText page,
                                              const std::string& finalUrl) {
    if (failure) {
        // A failure on the first page leaves no article, while one on a later page keeps the pages
        // already read for joined().
        if (m_pages.empty())
            m_failure = std::move(failure);
        else
            m_laterFailure = std::move(failure);
        return std::nullopt;
    }
    // An empty finalUrl means the requested address stands as the one reached.
    const std::string reached = finalUrl.empty() ? m_pageAddress : finalUrl;
    // A later page that redirects to one read already (the first, say) adds
    // nothing and ends the article.
    if (!m_pages.empty() && reached != m_pageAddress && !m_seen.insert(reached).second)
        return std::nullopt;
    // For the first page this records a redirected address, so a later page leading back to it
    // ends the article.
    m_seen.insert(reached);
    if (m_pages.empty()) m_host = hostOf(reached);
    std::optional<std::string> next = std::move(page.nextPage);
    // A moved-from optional still holds a value, so it is reset to keep no next address in the
    // stored page.
    page.nextPage.reset();
    m_pages.push_back(std::move(page));
    // After ten pages are stored, pageNumber() is 11, which exceeds kMostPages, so at most ten
    // pages are read.
    if (!m_follow || !next || pageNumber() > kMostPages) return std::nullopt;
    if (hostOf(*next) != m_host || !m_seen.insert(*next).second) return std::nullopt;
    m_pageAddress = *next;
    return next;
}

ArticleText ArticlePages::joined() {
    if (m_pages.empty()) return {};
    ArticleText article = std::move(m_pages.front());
    for (std::size_t i = 1; i < m_pages.size(); ++i) {
        ArticleText& page = m_pages[i];
        for (Block& block : page.article.blocks) article.article.blocks.push_back(std::move(block));
        if (page.body.empty()) continue;
        // Empty bodies are skipped, so no doubled break appears between pages.
        if (!article.body.empty()) article.body += kPageBreak;
        article.body += page.body;
    }
    if (m_laterFailure && !article.bodyFailure) article.bodyFailure = std::move(m_laterFailure);
    m_pages.clear();
    return article;
}

}  // namespace bm
