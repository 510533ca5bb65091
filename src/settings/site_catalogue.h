#pragma once

#include <string>
#include <vector>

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

// The catalogue and the queue in memory: what the cycle reads by row number
// and the catalogue dialog edits.
struct SiteCatalogue {
    std::vector<SiteEntry> rows;
    std::vector<QueueEntry> queue;
};

}  // namespace bm
