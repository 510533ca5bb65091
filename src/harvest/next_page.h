#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bm {

class HtmlDocument;

// The address of the page after pageUrl of an article split over pages, or
// nothing. pageNumber is the number of the page read (1 for the article's
// own address). A candidate comes from a <link rel="next"> or an anchor
// rel="next", or an anchor in a pager (an element whose class, id or
// aria-label says pagination, pager, page-links...) whose text says "Next",
// "›", "»" or the next page's number. It counts only when its address is
// pageUrl's with the page number written in (see isNextPageAddress): "next"
// alone also names the next story of a blog, and a pager also lists a
// section's pages.
std::optional<std::string> nextPageAddress(const HtmlDocument& document, std::string_view pageUrl,
                                           int pageNumber);

// Whether candidate is the address of page pageNumber + 1 of the article
// whose page pageNumber is at pageUrl: the same scheme and host, and the
// same path and query but for a page number. From the first page, the
// number 2 added: "/a/2", "/a/2/", "/a/page/2", "/a-2.html", "/a_2.html",
// "?page=2" (or p, pg, paged); from page n, n + 1 in place of n, where n is
// a path's last segment, ends its last segment after "-", "_" or "page", or
// is a page query value ("page=1" counts from the first page).
bool isNextPageAddress(std::string_view pageUrl, std::string_view candidate, int pageNumber);

}  // namespace bm
