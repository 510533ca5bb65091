// The news.txt and user.txt readers over any bytes, and the writers' texts
// read back: what formatCatalogue and formatQueue accept, parseCatalogue and
// parseQueueNames return unchanged, with the lines they could not read.
#include "fuzz_checks.h"
#include "settings/catalogue_files.h"
#include "settings/stored_value.h"
#include "text/failure.h"

namespace {

using bm::PlacedUnreadLines;
using bm::QueueEntry;
using bm::SiteCatalogue;
using bm::SiteEntry;

// True when unstorableReason finds nothing for any text; an empty list counts as storable.
bool storable(const std::vector<std::string>& texts) {
    for (const auto& text : texts) {
        if (bm::unstorableReason(text)) return false;
    }
    return true;
}

// Three texts per row, in the order name, indexUrl, newsMask, matching the fields that
// formatCatalogue writes.
std::vector<std::string> textsOf(const std::vector<SiteEntry>& rows) {
    std::vector<std::string> texts;
    for (const auto& row : rows) texts.insert(texts.end(), {row.name, row.indexUrl, row.newsMask});
    return texts;
}

// Runs write; true when it wrote. A refusal must be kRefused, and only for
// texts that cannot be stored.
template <typename Write>
bool written(const std::vector<std::string>& texts, Write write) {
    // The writer must throw exactly when some text is unstorable, with the number kRefused. A
    // success with an unstorable text also fails the run. Exceptions other than Failure propagate.
    try {
        write();
    } catch (const bm::Failure& failure) {
        bm::fuzz::require(!storable(texts) && failure.number() == bm::failure::kRefused,
                          "only a text that cannot be stored is refused", failure.description());
        return false;
    }
    bm::fuzz::require(storable(texts), "a text that cannot be stored is refused");
    return true;
}

// Keeps only each unread group's lines, so the comparison ignores where the groups were placed.
std::vector<std::vector<std::string>> linesOf(const std::vector<PlacedUnreadLines>& unread) {
    std::vector<std::vector<std::string>> lines;
    for (const auto& placed : unread) lines.push_back(placed.unread.lines);
    return lines;
}

// The rows read back the same, and what could not be read stays as it was.
void requireCatalogueRoundTrip(const bm::CatalogueRead& read) {
    // The unread rows go into the catalogue so that formatCatalogue writes them back, and the
    // reread must recover them.
    SiteCatalogue catalogue;
    catalogue.rows = read.rows;
    catalogue.unreadRows = read.unread;
    std::string text;
    if (!written(textsOf(read.rows), [&] { text = bm::formatCatalogue(catalogue); })) return;
    const bm::CatalogueRead again = bm::parseCatalogue(text);
    bm::fuzz::require(again.rows == read.rows, "a written news.txt reads back the same", text);
    bm::fuzz::require(linesOf(again.unread) == linesOf(read.unread),
                      "the lines news.txt could not read are written back as they stood", text);
}

// The second value is just the running position; only the names are compared after reading back.
void requireQueueRoundTrip(const std::vector<std::string>& names) {
    SiteCatalogue catalogue;
    for (const auto& name : names)
        catalogue.queue.push_back({name, static_cast<int>(catalogue.queue.size())});
    std::string text;
    if (!written(names, [&] { text = bm::formatQueue(catalogue); })) return;
    bm::fuzz::require(bm::parseQueueNames(text) == names, "a written user.txt reads back the same",
                      text);
}

// Each queued name gets the last row of its name; another name that is not
// empty is set aside in its place.
void requireResolved(const std::string& bytes, const std::vector<std::string>& names,
                     const std::vector<SiteEntry>& rows) {
    // queued and aside walk through read.queue and read.unread in step with the names. A name set
    // aside must have its before index, clamped to the queue's size, equal to the number queued
    // ahead of it. An empty name is neither queued nor set aside.
    const bm::QueueRead read = bm::parseQueue(bytes, rows);
    std::size_t queued = 0;
    std::size_t aside = 0;
    for (const auto& name : names) {
        const int last = bm::lastRowNamed(rows, name);
        if (last >= 0) {
            bm::fuzz::require(queued < read.queue.size() && read.queue[queued].name == name &&
                                  read.queue[queued].row == last,
                              "a queued name gets the last row of its name", name);
            ++queued;
        } else if (!name.empty()) {
            bm::fuzz::require(aside < read.unread.size() &&
                                  std::min(read.unread[aside].before, read.queue.size()) == queued,
                              "a name without a row is set aside in its place", name);
            ++aside;
        }
    }
    bm::fuzz::require(queued == read.queue.size() && aside == read.unread.size(),
                      "every name is queued, set aside or empty");
}

// Groups the fields in threes and drops one or two left over: 7 fields give 2 rows.
std::vector<SiteEntry> rowsOfFields(const std::vector<std::string>& fields) {
    std::vector<SiteEntry> rows;
    for (std::size_t i = 0; i + 2 < fields.size(); i += 3)
        rows.push_back({fields[i], fields[i + 1], fields[i + 2]});
    return rows;
}

}  // namespace

// The same bytes are read both as news.txt and as user.txt. The row count must be a third of the
// name count: 8 names give 2 rows, with the remaining 2 values as the one unread group.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    const std::string_view input = fuzz::bytesOf(data, size);
    const CatalogueRead catalogue = parseCatalogue(std::string(input));
    const std::vector<std::string> names = parseQueueNames(std::string(input));
    fuzz::require(catalogue.rows.size() == names.size() / 3, "each three values make a row");
    fuzz::require(catalogue.unread.size() <= 1 && (catalogue.unread.empty() || names.size() % 3),
                  "only a last row of fewer values is set aside");
    requireCatalogueRoundTrip(catalogue);
    requireQueueRoundTrip(names);
    requireResolved(std::string(input), names, catalogue.rows);

    // Fields split at NUL bytes go straight to the writers, reaching texts the parsers could never
    // produce, such as ones holding line breaks.
    const std::vector<std::string> fields = fuzz::splitAtNul(input);
    requireCatalogueRoundTrip({rowsOfFields(fields), {}});
    requireQueueRoundTrip(fields);
    return 0;
}
