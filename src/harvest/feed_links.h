#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "harvest/feed_dates.h"
#include "text/date_tokens.h"

namespace bm {

// A feed item as a cycle takes it.
struct FeedEntry {
    std::string link;       // resolved, as feedLinks gives it
    std::string title;      // plain text; may be empty
    std::string published;  // the item's date as YYYY-MM-DD, or ""
    // The item's own full text as HTML: RSS <content:encoded>, Atom
    // <content> (html, xhtml or text; one that points elsewhere is none).
    // A summary (RSS <description>, Atom <summary>) is not: empty.
    std::string content;
    int words = 0;  // in content's text
};

// What a feed gives a cycle.
struct FeedReading {
    std::vector<FeedEntry> entries;  // as feedLinks gives their links
    int tooOld = 0;                  // items left out as dated before oldest
};

// When utf8Page is an RSS 2.0, RSS 1.0 (RDF) or Atom feed: the links of its
// items, in feed order, resolved against pageUrl (and Atom's xml:base),
// http and https only, the fragment dropped, each address once, that begin
// with mask as harvestLinks compares it (empty or "discard" takes all).
//   RSS 2.0: <item><link>, else a <guid> that is a permalink (isPermaLink
//   "true", or left out and the guid an absolute http address).
//   RSS 1.0: <item><link>, else its rdf:about.
//   Atom: <entry><link href> whose rel is "alternate" or left out.
// Items dated before oldest are left out; items without a date, or with one
// that cannot be read, are kept. An item's date is its calendar date in UTC
// (RSS <pubDate>, else <dc:date>; Atom <published>, else <updated>).
// A page is a feed by its root element, whatever it was served as; HTML and
// anything else give nothing. The feed is read by libxml2's XML parser
// without network, DTD loading or entity expansion. Never throws on any page
// content.
std::optional<std::vector<std::string>> feedLinks(std::string_view utf8Page,
                                                  std::string_view pageUrl, std::string_view mask,
                                                  const CivilDate& oldest);
// The same items with their titles, dates and texts.
std::optional<FeedReading> readFeed(std::string_view utf8Page, std::string_view pageUrl,
                                    std::string_view mask, const CivilDate& oldest);

}  // namespace bm
