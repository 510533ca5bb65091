#pragma once

#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "settings/site_settings.h"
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

    // Each site's own settings, by its name, as brindlemark.ini's site
    // sections hold them; a site without an entry takes the global values.
    std::map<std::string, SiteSettings> siteSettings;
    // What became of sites' sections since the files were read, in the order
    // of the edits, for a save to do to the file: a renamed site's section
    // (with keys this version does not know) follows it; a removed site's
    // goes, and so does a stale one of a new site's name.
    struct SectionMove {
        std::string from;
        std::string to;  // empty: the section goes
    };
    std::vector<SectionMove> sectionMoves;
    // One sentence per value of a site's section that could not be taken.
    std::vector<std::string> siteSettingProblems;
};

// The settings of the site named name (the global values where unset).
inline SiteSettings siteSettingsOf(const SiteCatalogue& catalogue, const std::string& name) {
    const auto found = catalogue.siteSettings.find(name);
    return found == catalogue.siteSettings.end() ? SiteSettings{} : found->second;
}

}  // namespace bm
