#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/notice.h"
#include "settings/parse_list.h"
#include "settings/site_catalogue.h"

namespace bm {

// What the catalogue dialog does to the catalogue, the queue and toParse,
// apart from its widgets. Each operation returns the messages to show; an
// operation that returns a message changed nothing.
class CatalogueEditor {
public:
    // The files are news.txt and user.txt in folder.
    CatalogueEditor(SiteCatalogue& catalogue, ParseList& toParse, std::string folder);

    // Builds the catalogue from news.txt (empty without it) and the queue from
    // user.txt (empty without it), keeping what they hold that cannot be read
    // for OK to write back. Throws Failure kFileIo when a file exists but
    // cannot be read.
    void formLoad();

    // Reloads the queue from user.txt; without the file the queue stays.
    // Names that no catalogue row bears are kept aside, not queued. Throws
    // like formLoad.
    void userList();

    // "Add Site to List": one exclamation message per empty text (name, index
    // URL, mask, in that order), or one for an index URL that is no http or
    // https address, or the information message for a name in use.
    std::vector<Notice> addSite(const SiteEntry& site);

    // Queues catalogue row `row` (a double click, "Add Site to Queue"). A row
    // outside the catalogue (none selected) does nothing.
    std::optional<Notice> queueRow(int row);

    // "Remove Site from Queue"; false when index is no queue entry.
    bool removeQueueEntry(int index);

    // "Remove Site from List": refused while the site is queued; otherwise the
    // row goes, higher row numbers in the queue and toParse drop by one, and
    // toParse entries of the removed site go with it. A row outside the
    // catalogue does nothing.
    std::optional<Notice> removeRow(int row);

    // OK: writes user.txt then news.txt, then refills toParse from the queue.
    // On a refused text or a failed write nothing is written and nothing in
    // memory changes; the message says why.
    std::optional<Notice> accept();

    // Cancel: reloads the queue (userList).
    void cancel() { userList(); }

    // Closing by the window's close control: every change since the last OK
    // goes; the catalogue and queue are built again from the files, and the
    // row numbers of toParse follow the rebuilt catalogue (entries whose site
    // is gone are dropped).
    void discard();

    std::string catalogueFile() const;
    std::string queueFile() const;

private:
    SiteCatalogue& m_catalogue;
    ParseList& m_toParse;
    std::string m_folder;
};

// Sets every toParse row number to the row of its name in catalogue (the last
// row of that name); entries whose name no row bears are removed.
void resolveParseRows(ParseList& list, const SiteCatalogue& catalogue);

}  // namespace bm
