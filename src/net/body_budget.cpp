/*
 * Counts each open fetch's bytes in a map ordered by serial, so its first entry is the oldest
 * fetch, which take() never refuses; an unknown serial is always let through, uncounted.
 */
#include "net/body_budget.h"

namespace bm {

bool BodyBudget::take(Serial serial, std::int64_t bytes) {
    const auto found = m_held.find(serial);
    if (found == m_held.end()) return true;
    const bool oldest = found == m_held.begin();
    if (!oldest && m_total + bytes > m_limit) return false;
    found->second += bytes;
    m_total += bytes;
    return true;
}

void BodyBudget::closed(Serial serial) {
    const auto found = m_held.find(serial);
    if (found == m_held.end()) return;
    m_total -= found->second;
    m_held.erase(found);
}

}  // namespace bm
