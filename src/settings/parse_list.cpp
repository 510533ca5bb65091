/*
 * Rebuilds the queue list from the catalogue's queue.
 */
#include "settings/parse_list.h"

namespace bm {

void fillFromQueue(ParseList& list, const SiteCatalogue& catalogue) {
    list.clear();
    for (const QueueEntry& entry : catalogue.queue) {
        list.add(entry.name);
        // add leaves the row at 0, so each new last entry gets its row right after it is added.
        list.setRow(list.count() - 1, entry.row);
    }
}

}  // namespace bm
