#include "text/named_references.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace bm {
namespace {

constexpr NamedReference kTable[] = {
#include "text/entity_table.inc"
};

// The longest legacy name ("middot", "frac34"); checked against the table
// by the tests.
constexpr std::size_t kLongestLegacyName = 6;

// FNV-1a: names are short, and it spreads them well enough.
constexpr std::uint32_t hashOf(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

// An open-addressed hash of the table, built by the compiler: a lookup
// costs a probe or two, where a binary search over 2,231 names takes
// twelve steps. The slots outnumber the names more than three to one.
constexpr std::size_t kSlotCount = 8192;
static_assert(std::size(kTable) * 3 < kSlotCount);

struct Slots {
    // The entry's index + 1; 0 for an empty slot.
    std::array<std::uint16_t, kSlotCount> entry{};
};

constexpr Slots hashedTable() {
    Slots slots;
    for (std::size_t i = 0; i < std::size(kTable); ++i) {
        std::size_t slot = hashOf(kTable[i].name) & (kSlotCount - 1);
        while (slots.entry[slot] != 0) slot = (slot + 1) & (kSlotCount - 1);
        slots.entry[slot] = static_cast<std::uint16_t>(i + 1);
    }
    return slots;
}

constexpr Slots kSlots = hashedTable();

// Names are a few letters long: a loop beats a call to memcmp.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

std::span<const NamedReference> namedReferences() {
    return kTable;
}

const NamedReference* findNamedReference(std::string_view name) {
    for (std::size_t slot = hashOf(name) & (kSlotCount - 1); kSlots.entry[slot] != 0;
         slot = (slot + 1) & (kSlotCount - 1)) {
        const NamedReference& entry = kTable[kSlots.entry[slot] - 1];
        if (sameName(entry.name, name)) return &entry;
    }
    return nullptr;
}

const NamedReference* longestLegacyName(std::string_view text) {
    for (std::size_t length = std::min(text.size(), kLongestLegacyName); length >= 2; --length) {
        const NamedReference* entry = findNamedReference(text.substr(0, length));
        if (entry && entry->name.back() != ';') return entry;
    }
    return nullptr;
}

}  // namespace bm
