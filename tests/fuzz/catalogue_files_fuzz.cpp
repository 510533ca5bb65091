// The news.txt and user.txt readers over any bytes, and the writers' texts
// read back: what formatCatalogue and formatQueue accept, parseCatalogue and
// parseQueueNames return unchanged.
#include "fuzz_checks.h"
#include "settings/catalogue_files.h"
#include "settings/stored_value.h"
#include "text/failure.h"

namespace {

using bm::QueueEntry;
using bm::SiteEntry;

bool storable(const std::vector<std::string>& texts) {
    for (const auto& text : texts) {
        if (bm::unstorableReason(text)) return false;
    }
    return true;
}

std::vector<std::string> textsOf(const std::vector<SiteEntry>& rows) {
    std::vector<std::string> texts;
    for (const auto& row : rows) texts.insert(texts.end(), {row.name, row.indexUrl, row.newsMask});
    return texts;
}

// Runs write; true when it wrote. A refusal must be kRefused, and only for
// texts that cannot be stored.
template <typename Write>
bool written(const std::vector<std::string>& texts, Write write) {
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

void requireCatalogueRoundTrip(const std::vector<SiteEntry>& rows) {
    std::string text;
    if (!written(textsOf(rows), [&] { text = bm::formatCatalogue(rows); })) return;
    bm::fuzz::require(bm::parseCatalogue(text) == rows, "a written news.txt reads back the same",
                      text);
}

void requireQueueRoundTrip(const std::vector<std::string>& names) {
    std::vector<QueueEntry> queue;
    for (const auto& name : names) queue.push_back({name, static_cast<int>(queue.size())});
    std::string text;
    if (!written(names, [&] { text = bm::formatQueue(queue); })) return;
    bm::fuzz::require(bm::parseQueueNames(text) == names, "a written user.txt reads back the same",
                      text);
}

// Each queued name gets the last row of that name; other names are dropped.
void requireResolved(const std::vector<std::string>& names, const std::vector<SiteEntry>& rows) {
    const auto queue = bm::resolveQueue(names, rows);
    std::size_t next = 0;
    for (const auto& name : names) {
        int last = -1;
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (rows[row].name == name) last = static_cast<int>(row);
        if (last < 0) continue;
        bm::fuzz::require(
            next < queue.size() && queue[next].name == name && queue[next].row == last,
            "a queued name gets the last row of its name", name);
        ++next;
    }
    bm::fuzz::require(next == queue.size(), "a name without a row is dropped");
}

std::vector<SiteEntry> rowsOfFields(const std::vector<std::string>& fields) {
    std::vector<SiteEntry> rows;
    for (std::size_t i = 0; i + 2 < fields.size(); i += 3)
        rows.push_back({fields[i], fields[i + 1], fields[i + 2]});
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    const std::string_view input = fuzz::bytesOf(data, size);
    const std::vector<SiteEntry> rows = parseCatalogue(std::string(input));
    const std::vector<std::string> names = parseQueueNames(std::string(input));
    fuzz::require(rows.size() == names.size() / 3, "each three values make a row");
    requireCatalogueRoundTrip(rows);
    requireQueueRoundTrip(names);
    requireResolved(names, rows);

    const std::vector<std::string> fields = fuzz::splitAtNul(input);
    requireCatalogueRoundTrip(rowsOfFields(fields));
    requireQueueRoundTrip(fields);
    return 0;
}
