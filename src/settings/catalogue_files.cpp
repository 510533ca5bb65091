/*
 * Reads and writes the catalogue file, with three values per site, and the queue file, with one
 * name per queued site. It also merges the sites' sections into the harvest settings file. Parsing
 * goes through ValueReader, and whatever cannot become an entry is kept as PlacedUnreadLines with
 * the index of the entry it stood before, so formatting writes it back in place. entryRemoved and
 * placeLast keep those indexes right as entries come and go. Saving builds both texts before
 * writing anything, then hands every changed file to writeFilesWhole together.
 */
#include "settings/catalogue_files.h"

#include <algorithm>

#include "settings/site_texts.h"
#include "settings/harvest_settings.h"
#include "settings/site_sections.h"
#include "settings/stored_value.h"
#include "settings/value_reader.h"
#include "settings/whole_file.h"
#include "text/failure.h"

namespace bm {

namespace {

std::string storedField(const std::string& text, const std::string& site, const char* field) {
    // A text that cannot be stored throws kRefused, naming the field and the site. A stored field
    // ends with CRLF.
    if (const auto reason = unstorableReason(text))
        throw Failure(failure::kRefused, std::string("The ") + field + " of the site " +
                                             oneLineText(site) + " holds " + *reason +
                                             ", which cannot be saved. Nothing was saved.");
    return storedText(text) + "\r\n";
}

bool allEmpty(const std::vector<ValueReader::Value>& values) {
    for (const ValueReader::Value& value : values)
        if (!value.text.empty()) return false;
    return true;
}

UnreadLines unreadValues(const std::vector<ValueReader::Value>& values, int number,
                         std::string reason) {
    // The group is numbered by the line of its first value, and each value keeps its raw text.
    UnreadLines unread{number, {}, std::move(reason)};
    for (const ValueReader::Value& value : values) unread.lines.push_back(value.raw);
    return unread;
}

// A last row that lacks fields: it stands after every row, also rows added
// later, so that it cannot take their values.
void readIncompleteRow(const std::vector<ValueReader::Value>& values, CatalogueRead& read) {
    // A trailing group made only of empty values is dropped rather than kept.
    if (allEmpty(values)) return;
    // parseCatalogue always hands one or two values here: a single value lacks both later fields,
    // while two values lack only the mask.
    const char* reason = values.size() == 1 ? "a site name without its index URL and news mask"
                                            : "a site without its news mask";
    read.unread.push_back(
        {PlacedUnreadLines::kAtEnd, unreadValues(values, values.front().line, reason)});
}

// What stood after the last entry stays last, also after entries added later.
void placeLast(std::vector<PlacedUnreadLines>& unread, std::size_t entries) {
    // An index at or past the entry count means after the last entry, and kAtEnd keeps it there.
    // With two queued names and lines before 2, a third name added later would otherwise be
    // written after those lines.
    for (PlacedUnreadLines& placed : unread)
        if (placed.before >= entries) placed.before = PlacedUnreadLines::kAtEnd;
}

// The entries' texts with the unread lines where they stood.
std::string withUnread(const std::vector<std::string>& entries,
                       const std::vector<PlacedUnreadLines>& unread) {
    const auto unreadBefore = [&](std::size_t index) {
        std::string text;
        // kAtEnd is clamped to the entry count, so it lands with the trailing group. Groups
        // sharing an index keep their vector order.
        for (const PlacedUnreadLines& placed : unread)
            if (std::min(placed.before, entries.size()) == index)
                text += fileLines(placed.unread.lines);
        return text;
    };
    std::string text;
    for (std::size_t index = 0; index < entries.size(); ++index)
        text += unreadBefore(index) + entries[index];
    return text + unreadBefore(entries.size());
}

// An unread name whose site came back to the catalogue and was queued: the
// queue writes it, once.
bool queuedAgain(const UnreadLines& unread, const std::vector<QueueEntry>& queue) {
    // Only a lone name line qualifies, such as a queued name whose site was missing when the queue
    // file was read and has since been added and queued.
    if (unread.lines.size() != 1) return false;
    ValueReader reader(unread.lines.front());
    if (reader.atEnd()) return false;
    const std::string name = reader.read();
    return std::any_of(queue.begin(), queue.end(),
                       [&](const QueueEntry& entry) { return entry.name == name; });
}

}  // namespace

void entryRemoved(std::vector<PlacedUnreadLines>& unread, std::size_t index) {
    // Positions after the removed entry move down one, so before 3 becomes 2 after removing entry
    // 1. Lines just before the removed entry now stand before the one that followed it, and kAtEnd
    // stays.
    for (PlacedUnreadLines& placed : unread)
        if (placed.before > index && placed.before != PlacedUnreadLines::kAtEnd) --placed.before;
}

CatalogueRead parseCatalogue(std::string bytes) {
    CatalogueRead read;
    ValueReader reader(std::move(bytes));
    while (!reader.atEnd()) {
        // At least one value is read each round because the reader was not at its end; a group
        // short of three ends the reading.
        std::vector<ValueReader::Value> values;
        while (values.size() < 3 && !reader.atEnd()) values.push_back(reader.readValue());
        if (values.size() < 3) {
            readIncompleteRow(values, read);
            break;
        }
        read.rows.push_back({values[0].text, values[1].text, values[2].text});
    }
    return read;
}

std::vector<std::string> parseQueueNames(std::string bytes) {
    std::vector<std::string> names;
    // Reads names only, with no row lookup and no unread lines.
    ValueReader reader(std::move(bytes));
    while (!reader.atEnd()) names.push_back(reader.read());
    return names;
}

QueueRead parseQueue(std::string bytes, const std::vector<SiteEntry>& rows) {
    QueueRead read;
    ValueReader reader(std::move(bytes));
    while (!reader.atEnd()) {
        const ValueReader::Value name = reader.readValue();
        // Each queued name resolves to its site's last row. An unknown non-empty name is kept as
        // unread lines placed before the next queued entry, and an empty one is dropped.
        const int row = lastRowNamed(rows, name.text);
        if (row >= 0) {
            read.queue.push_back({name.text, row});
        } else if (!name.text.empty()) {
            const std::string reason = "no site of the catalogue is named \"" + name.text + "\"";
            read.unread.push_back({read.queue.size(), unreadValues({name}, name.line, reason)});
        }
    }
    placeLast(read.unread, read.queue.size());
    return read;
}

CatalogueRead loadCatalogue(const std::string& path) {
    auto bytes = readWholeFile(path);
    // When readWholeFile gives nothing, the catalogue is empty.
    return bytes ? parseCatalogue(std::move(*bytes)) : CatalogueRead();
}

std::optional<QueueRead> loadQueue(const std::string& path, const std::vector<SiteEntry>& rows) {
    auto bytes = readWholeFile(path);
    // A nullopt here leaves the queue empty in loadCatalogueFiles.
    if (!bytes) return std::nullopt;
    return parseQueue(std::move(*bytes), rows);
}

SiteCatalogue loadCatalogueFiles(const std::string& folder) {
    SiteCatalogue catalogue;
    CatalogueRead rows = loadCatalogue(folder + "/" + kCatalogueFileName);
    catalogue.rows = std::move(rows.rows);
    catalogue.unreadRows = std::move(rows.unread);
    // The queue and the site sections are read after the rows because both resolve names against
    // them.
    if (auto queue = loadQueue(folder + "/" + kQueueFileName, catalogue.rows)) {
        catalogue.queue = std::move(queue->queue);
        catalogue.unreadQueue = std::move(queue->unread);
    }
    SiteSectionsRead sections =
        readSiteSections(folder + "/" + kHarvestSettingsFileName, catalogue.rows);
    catalogue.siteSettings = std::move(sections.settings);
    catalogue.siteSettingProblems = std::move(sections.problems);
    return catalogue;
}

std::vector<std::string> unreadReports(const SiteCatalogue& catalogue) {
    const auto linesOf = [](const std::vector<PlacedUnreadLines>& placed) {
        std::vector<UnreadLines> lines;
        lines.reserve(placed.size());
        for (const PlacedUnreadLines& each : placed) lines.push_back(each.unread);
        return lines;
    };
    // Catalogue reports come first, then queue reports, then settings problems. Each unread
    // group's placement is dropped for the report.
    std::vector<std::string> reports =
        unreadReports(kCatalogueFileName, linesOf(catalogue.unreadRows));
    for (std::string& report : unreadReports(kQueueFileName, linesOf(catalogue.unreadQueue)))
        reports.push_back(std::move(report));
    reports.insert(reports.end(), catalogue.siteSettingProblems.begin(),
                   catalogue.siteSettingProblems.end());
    return reports;
}

std::vector<std::string> queuedNames(const SiteCatalogue& catalogue) {
    std::vector<std::string> names;
    names.reserve(catalogue.queue.size());
    for (const QueueEntry& entry : catalogue.queue) names.push_back(entry.name);
    return names;
}

int lastRowNamed(const std::vector<SiteEntry>& rows, const std::string& name) {
    // The search runs from the end, so rows A, B, A give 2 for A; the result is -1 when no row
    // bears the name.
    for (int row = static_cast<int>(rows.size()) - 1; row >= 0; --row)
        if (rows[row].name == name) return row;
    return -1;
}

std::string formatCatalogue(const SiteCatalogue& catalogue) {
    std::vector<std::string> rows;
    for (const SiteEntry& row : catalogue.rows)
        rows.push_back(storedField(row.name, row.name, "Name of site") +
                       storedField(row.indexUrl, row.name, "Site Index URL") +
                       storedField(row.newsMask, row.name, "News Mask"));
    return withUnread(rows, catalogue.unreadRows);
}

std::string formatQueue(const SiteCatalogue& catalogue) {
    std::vector<std::string> names;
    for (const QueueEntry& entry : catalogue.queue)
        names.push_back(storedField(entry.name, entry.name, "Name of site"));
    std::vector<PlacedUnreadLines> unread = catalogue.unreadQueue;
    // The copy drops the unread names that the queue now writes, so each name appears once.
    std::erase_if(unread, [&](const PlacedUnreadLines& placed) {
        return queuedAgain(placed.unread, catalogue.queue);
    });
    return withUnread(names, unread);
}

void saveCatalogueFiles(const SiteCatalogue& catalogue, const std::string& folder) {
    // Both texts are built before any writing, so a kRefused from either leaves every file as it
    // was.
    const std::string queue = formatQueue(catalogue);
    const std::string rows = formatCatalogue(catalogue);
    std::vector<std::pair<std::string, std::string>> files{
        {folder + "/" + kQueueFileName, queue}, {folder + "/" + kCatalogueFileName, rows}};
    // brindlemark.ini only when a site's section changes: most edits touch none.
    const std::string iniPath = folder + "/" + kHarvestSettingsFileName;
    // A missing settings file reads as empty, and the file is written only when merging the
    // sections changes its text.
    const std::string iniText = readWholeFile(iniPath).value_or("");
    if (const std::string sections = withSiteSections(iniText, catalogue); sections != iniText)
        files.emplace_back(iniPath, sections);
    writeFilesWhole(files);
}

}  // namespace bm
