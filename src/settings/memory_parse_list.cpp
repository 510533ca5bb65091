/*
 * Backs the queue list with a plain vector; each indexed call checks its index first, so a bad
 * index throws Failure kOutOfRange and changes nothing.
 */
#include "settings/memory_parse_list.h"

#include "text/failure.h"

namespace bm {

namespace {

// Valid indexes run from 0 to count - 1, so an empty list refuses every index.
void checkIndex(int index, int count) {
    if (index < 0 || index >= count) throw Failure(failure::kOutOfRange, "Subscript out of range");
}

}  // namespace

QueueEntry MemoryParseList::entry(int index) const {
    checkIndex(index, count());
    return m_entries[index];
}

void MemoryParseList::setRow(int index, int row) {
    checkIndex(index, count());
    m_entries[index].row = row;
}

void MemoryParseList::remove(int index) {
    checkIndex(index, count());
    m_entries.erase(m_entries.begin() + index);
}

}  // namespace bm
