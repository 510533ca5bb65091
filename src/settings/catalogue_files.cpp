#include "settings/catalogue_files.h"

#include "settings/stored_value.h"
#include "settings/value_reader.h"
#include "settings/whole_file.h"
#include "text/failure.h"

namespace bm {

namespace {

std::string storedField(const std::string& text, const std::string& site, const char* field) {
    if (const auto reason = unstorableReason(text))
        throw Failure(failure::kRefused, std::string("The ") + field + " of the site " + site +
                                             " holds " + *reason +
                                             ", which cannot be saved. Nothing was saved.");
    return storedText(text) + "\r\n";
}

}  // namespace

std::vector<SiteEntry> parseCatalogue(std::string bytes) {
    std::vector<SiteEntry> rows;
    ValueReader reader(std::move(bytes));
    while (!reader.atEnd()) {
        SiteEntry entry;
        entry.name = reader.read();
        if (reader.atEnd()) break;
        entry.indexUrl = reader.read();
        if (reader.atEnd()) break;
        entry.newsMask = reader.read();
        rows.push_back(std::move(entry));
    }
    return rows;
}

std::vector<std::string> parseQueueNames(std::string bytes) {
    std::vector<std::string> names;
    ValueReader reader(std::move(bytes));
    while (!reader.atEnd()) names.push_back(reader.read());
    return names;
}

std::vector<SiteEntry> loadCatalogue(const std::string& path) {
    auto bytes = readWholeFile(path);
    return bytes ? parseCatalogue(std::move(*bytes)) : std::vector<SiteEntry>();
}

std::optional<std::vector<std::string>> loadQueueNames(const std::string& path) {
    auto bytes = readWholeFile(path);
    if (!bytes) return std::nullopt;
    return parseQueueNames(std::move(*bytes));
}

int lastRowNamed(const std::vector<SiteEntry>& rows, const std::string& name) {
    for (int row = static_cast<int>(rows.size()) - 1; row >= 0; --row)
        if (rows[row].name == name) return row;
    return -1;
}

std::vector<QueueEntry> resolveQueue(const std::vector<std::string>& names,
                                     const std::vector<SiteEntry>& rows) {
    std::vector<QueueEntry> queue;
    for (const std::string& name : names) {
        const int row = lastRowNamed(rows, name);
        if (row >= 0) queue.push_back({name, row});
    }
    return queue;
}

std::string formatCatalogue(const std::vector<SiteEntry>& rows) {
    std::string bytes;
    for (const SiteEntry& row : rows) {
        bytes += storedField(row.name, row.name, "Name of site");
        bytes += storedField(row.indexUrl, row.name, "Site Index URL");
        bytes += storedField(row.newsMask, row.name, "News Mask");
    }
    return bytes;
}

std::string formatQueue(const std::vector<QueueEntry>& queue) {
    std::string bytes;
    for (const QueueEntry& entry : queue)
        bytes += storedField(entry.name, entry.name, "Name of site");
    return bytes;
}

void saveCatalogueFiles(const SiteCatalogue& catalogue, const std::string& folder) {
    const std::string queue = formatQueue(catalogue.queue);
    const std::string rows = formatCatalogue(catalogue.rows);
    writeFilesWhole(
        {{folder + "/" + kQueueFileName, queue}, {folder + "/" + kCatalogueFileName, rows}});
}

}  // namespace bm
