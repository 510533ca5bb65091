#include "harvest/distinct_texts.h"

#include <functional>

namespace bm {
namespace {

// Half full at most: probes stay short.
constexpr std::size_t kInitialSlots = 64;

}  // namespace

std::size_t DistinctTexts::findSlot(std::uint32_t hash, std::string_view text) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot& here = m_slots[slot];
        if (here.entry == 0) return slot;
        if (here.hash == hash && (*this)[here.entry - 1] == text) return slot;
    }
}

void DistinctTexts::grow() {
    std::vector<Slot> old(m_slots.empty() ? kInitialSlots : m_slots.size() * 2);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& entry : old) {
        if (entry.entry == 0) continue;
        std::size_t slot = entry.hash & mask;
        while (m_slots[slot].entry != 0) slot = (slot + 1) & mask;
        m_slots[slot] = entry;
    }
}

bool DistinctTexts::insert(std::string_view text) {
    if ((m_spans.size() + 1) * 2 > m_slots.size()) grow();
    // The low half of the standard hash picks the slot; it is stored to
    // place the entry again when the table grows.
    const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
    const std::size_t slot = findSlot(hash, text);
    if (m_slots[slot].entry != 0) return false;
    m_spans.push_back({m_bytes.size(), text.size()});
    m_bytes.append(text);
    m_slots[slot] = {hash, static_cast<std::uint32_t>(m_spans.size())};
    return true;
}

}  // namespace bm
