#pragma once

#include <string>

#include "site_catalogue.h"

namespace bm {

// The main window's "Sections left to download" list (toParse): queued site
// names, each with its catalogue row number. The catalogue dialog and the
// cycle both write it.
class ParseList {
public:
    virtual ~ParseList() = default;
    virtual int count() const = 0;
    virtual QueueEntry entry(int index) const = 0;
    virtual void add(const std::string& name) = 0;  // row 0 until setRow
    virtual void setRow(int index, int row) = 0;
    virtual void remove(int index) = 0;
    virtual void clear() = 0;
};

// Empties list and fills it from the queue, in queue order.
void fillFromQueue(ParseList& list, const SiteCatalogue& catalogue);

}  // namespace bm
