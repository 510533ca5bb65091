#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "settings/unread_lines.h"

namespace bm {

// One catalogue row.
struct SiteEntry {
    std::string name;
    std::string indexUrl;
    std::string newsMask;
    friend bool operator==(const SiteEntry&, const SiteEntry&) = default;
};

// A queued site: its name and the row of its SiteEntry in the catalogue.
struct QueueEntry {
    std::string name;
    int row = 0;
    friend bool operator==(const QueueEntry&, const QueueEntry&) = default;
};

// Lines of news.txt or user.txt that could not be read, and the entry (row
// or queue entry) they stood before.
struct PlacedUnreadLines {
    // After every entry, also those added later.
    static constexpr std::size_t kAtEnd = std::numeric_limits<std::size_t>::max();
    std::size_t before = kAtEnd;
    UnreadLines unread;
    friend bool operator==(const PlacedUnreadLines&, const PlacedUnreadLines&) = default;
};

// The catalogue and the queue in memory: what the cycle reads by row number
// and the catalogue dialog edits; and what the files held that could not be
// read, to be written back in its place.
struct SiteCatalogue {
    std::vector<SiteEntry> rows;
    std::vector<QueueEntry> queue;
    std::vector<PlacedUnreadLines> unreadRows;   // of news.txt
    std::vector<PlacedUnreadLines> unreadQueue;  // of user.txt
};

}  // namespace bm
