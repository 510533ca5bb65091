#pragma once

#include <optional>
#include <string_view>

#include "harvest/feed_links.h"
#include "text/date_tokens.h"

namespace bm {

// Whether utf8Page is a JSON Feed (version 1 or 1.1): a JSON object served
// as application/feed+json, or one whose "version" begins with
// "https://jsonfeed.org/version/1" whatever it was served as.
bool isJsonFeed(std::string_view utf8Page, std::string_view contentType);

// When utf8Page is a JSON Feed: its items as readFeed gives a feed's. An
// item's address is its "url", else its "external_url", resolved against
// pageUrl; its date "date_published" (RFC 3339), else "date_modified"; its
// text "content_html", else "content_text" (a "summary" is no text).
// Never throws on any page content.
std::optional<FeedReading> readJsonFeed(std::string_view utf8Page, std::string_view contentType,
                                        std::string_view pageUrl, std::string_view mask,
                                        const CivilDate& oldest);

}  // namespace bm
