#pragma once

#include <vector>

#include "settings/parse_list.h"

namespace bm {

// A ParseList held in memory, for callers without a window.
class MemoryParseList : public ParseList {
public:
    int count() const override { return static_cast<int>(m_entries.size()); }
    QueueEntry entry(int index) const override;
    void add(const std::string& name) override { m_entries.push_back({name, 0}); }
    void setRow(int index, int row) override;
    void remove(int index) override;
    void clear() override { m_entries.clear(); }

    const std::vector<QueueEntry>& entries() const { return m_entries; }

private:
    std::vector<QueueEntry> m_entries;
};

}  // namespace bm
