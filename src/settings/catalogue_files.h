#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/site_catalogue.h"

namespace bm {

inline constexpr const char* kCatalogueFileName = "news.txt";
inline constexpr const char* kQueueFileName = "user.txt";

// news.txt: three values per row (name, index URL, news mask), one per line or
// several on one line separated by commas. A last row of fewer than three
// values is ignored.
std::vector<SiteEntry> parseCatalogue(std::string bytes);

// user.txt: one site name per value.
std::vector<std::string> parseQueueNames(std::string bytes);

// The catalogue rows of the file at path; none when there is no file.
// Throws Failure kFileIo when it exists but cannot be read.
std::vector<SiteEntry> loadCatalogue(const std::string& path);

// The queued names of the file at path, or nothing when there is no file.
// Throws Failure kFileIo when it exists but cannot be read.
std::optional<std::vector<std::string>> loadQueueNames(const std::string& path);

// The queue entries for names: each gets the row of the last catalogue row of
// exactly that name; a name no row bears is dropped.
std::vector<QueueEntry> resolveQueue(const std::vector<std::string>& names,
                                     const std::vector<SiteEntry>& rows);

// The row the queue would give name, or -1.
int lastRowNamed(const std::vector<SiteEntry>& rows, const std::string& name);

// The file texts, each line ended by CR LF. Throw Failure kRefused naming the
// site and field when a text holds a double quote or a line break.
std::string formatCatalogue(const std::vector<SiteEntry>& rows);
std::string formatQueue(const std::vector<QueueEntry>& queue);

// Writes user.txt then news.txt into folder, both whole or neither when a
// write fails (Failure kFileIo), nothing when a text is refused (kRefused).
void saveCatalogueFiles(const SiteCatalogue& catalogue, const std::string& folder);

}  // namespace bm
