#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "harvest/page_reading.h"
#include "text/failure.h"

namespace bm {

// The pages of one article split over several, read one after the other:
// each page names the next (see nextPageAddress), on the article's host, up
// to kMostPages, each address once; a page already read, a loop, or a page
// that cannot be had ends the article with the pages before it.
class ArticlePages {
public:
    static constexpr int kMostPages = 10;

    // address: the article's own; follow: whether later pages are read.
    ArticlePages(std::string address, bool follow);

    // The number of the page under way (1: the article's own).
    int pageNumber() const { return static_cast<int>(m_pages.size()) + 1; }
    // The address of the page under way.
    const std::string& pageAddress() const { return m_pageAddress; }
    // Whether the page under way is to be read for its next page's address.
    bool follows() const { return m_follow; }

    // What the page under way gave: its failure, or its text read from
    // finalUrl. Returns the next page's address when there is one to fetch;
    // it is then the page under way.
    std::optional<std::string> take(std::optional<Failure> failure, ArticleText page,
                                    const std::string& finalUrl);

    // Once take() returned nothing: the first page's failure, if any.
    const std::optional<Failure>& failure() const { return m_failure; }
    // Once take() returned nothing: the pages as one article, with the first
    // page's title, language and fields, every page's blocks and body in
    // order. A later page that could not be had is the article's
    // bodyFailure (reported, the pages before it kept).
    ArticleText joined();

private:
    std::string m_pageAddress;
    bool m_follow;
    std::string m_host;  // the first page's
    std::unordered_set<std::string> m_seen;
    std::vector<ArticleText> m_pages;
    std::optional<Failure> m_failure;
    std::optional<Failure> m_laterFailure;
};

}  // namespace bm
