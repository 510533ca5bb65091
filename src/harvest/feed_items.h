#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "harvest/feed_links.h"
#include "text/date_tokens.h"

namespace bm {

// An item as a feed, JSON feed or sitemap states it, before its address is
// resolved and the cycle's choices are made.
struct FeedItem {
    std::string href;
    std::optional<CivilDate> date;
    std::string base;  // empty: the page's address
    std::string title;
    std::string content;  // the full text as HTML
};

// What the items give a cycle, in their order: their links resolved
// against pageUrl (or their own base), http and https only, the fragment
// dropped, each address once, that begin with mask (empty or "discard"
// takes all); items dated before oldest left out and counted, items
// without a date kept; titles as plain text on one line.
FeedReading feedReading(const std::vector<FeedItem>& items, std::string_view pageUrl,
                        std::string_view mask, const CivilDate& oldest);

// Plain text as HTML: escaped, a blank line between paragraphs.
std::string textAsHtml(std::string_view text);

}  // namespace bm
