#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/site_catalogue.h"

namespace bm {

inline constexpr const char* kCatalogueFileName = "news.txt";
inline constexpr const char* kQueueFileName = "user.txt";

// news.txt as read: its rows, and what is no row.
struct CatalogueRead {
    std::vector<SiteEntry> rows;
    std::vector<PlacedUnreadLines> unread;
};

// user.txt as read against the catalogue's rows.
struct QueueRead {
    std::vector<QueueEntry> queue;
    std::vector<PlacedUnreadLines> unread;
};

// news.txt: three values per row (name, index URL, news mask), one per line or
// several on one line separated by commas. A last row of fewer than three
// values is unread (one of empty values is nothing). Any three values are a
// row, as the catalogue dialog takes any texts: what it wrote reads back.
CatalogueRead parseCatalogue(std::string bytes);

// user.txt: one site name per value.
std::vector<std::string> parseQueueNames(std::string bytes);

// The queue of user.txt: each name gets the row of the last catalogue row of
// exactly that name; a name no row bears is unread; an empty one is nothing.
QueueRead parseQueue(std::string bytes, const std::vector<SiteEntry>& rows);

// The catalogue of the file at path; empty when there is no file.
// Throws Failure kFileIo when it exists but cannot be read.
CatalogueRead loadCatalogue(const std::string& path);

// The queue of the file at path, or nothing when there is no file.
// Throws Failure kFileIo when it exists but cannot be read.
std::optional<QueueRead> loadQueue(const std::string& path, const std::vector<SiteEntry>& rows);

// news.txt, then user.txt, of folder, and the sites' own sections of
// brindlemark.ini: all a save writes back. Without a file its part is empty. Throws Failure kFileIo
// when a file exists but cannot be read.
SiteCatalogue loadCatalogueFiles(const std::string& folder);

// One report per stretch of news.txt and user.txt that could not be read,
// and per value of a site's section that could not be taken.
std::vector<std::string> unreadReports(const SiteCatalogue& catalogue);

// The row or queue entry at index is gone: what stood before a later entry
// still does.
void entryRemoved(std::vector<PlacedUnreadLines>& unread, std::size_t index);

// The names of the queue, in its order.
std::vector<std::string> queuedNames(const SiteCatalogue& catalogue);

// The row the queue would give name, or -1.
int lastRowNamed(const std::vector<SiteEntry>& rows, const std::string& name);

// The file texts, each line ended by CR LF, with the unread lines where they
// stood. Throw Failure kRefused naming the site and field when a text holds a
// double quote or a line break.
std::string formatCatalogue(const SiteCatalogue& catalogue);
std::string formatQueue(const SiteCatalogue& catalogue);

// Writes user.txt then news.txt into folder, and the sites' sections of
// brindlemark.ini when they change, all whole or none when a write fails
// (Failure kFileIo), nothing when a text is refused (kRefused). The caller
// clears the catalogue's section moves once they are written.
void saveCatalogueFiles(const SiteCatalogue& catalogue, const std::string& folder);

}  // namespace bm
