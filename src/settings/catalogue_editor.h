#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "settings/notice.h"
#include "settings/site_catalogue.h"

namespace bm {

// The edits of the catalogue and the queue, on a catalogue in memory (the
// catalogue dialog's draft, or the set-up commands' copy). A site is named
// exactly, letter case counting. Each operation returns the messages to
// show; an operation that returns a message changed nothing.
class CatalogueEditor {
public:
    // The files are news.txt and user.txt in folder.
    CatalogueEditor(SiteCatalogue& catalogue, std::string folder);

    // Builds the catalogue from news.txt (empty without it) and the queue from
    // user.txt (empty without it), keeping what they hold that cannot be read
    // for a save to write back. Throws Failure kFileIo when a file exists but
    // cannot be read.
    void formLoad();

    // "Add Site to List": the messages of checkSite; the site joins the end.
    std::vector<Notice> addSite(const SiteEntry& site);

    // The site named name takes the texts of site (its name too, which its
    // queue entry follows), checked as addSite checks them. Nothing for a name
    // no site bears.
    std::vector<Notice> changeSite(const std::string& name, const SiteEntry& site);

    // The site's own settings (brindlemark.ini's section of it, written by
    // accept); false for a name no site bears.
    bool setSiteSettings(const std::string& name, const SiteSettings& settings);

    // "Add Site to Queue": the site joins the end of the queue; refused when
    // it is queued already. Nothing for a name no site bears.
    std::optional<Notice> queueSite(const std::string& name);

    // "Remove Site from Queue"; false when the name is not queued.
    bool unqueueSite(const std::string& name);

    // The queued site moves to position index of the queue (the last when
    // past the end); false when the name is not queued.
    bool moveQueued(const std::string& name, std::size_t index);

    // "Remove Site from List": refused while the site is queued. Nothing for
    // a name no site bears.
    std::optional<Notice> removeSite(const std::string& name);

    // OK: writes user.txt then news.txt. On a refused text or a failed write
    // nothing is written; the message says why.
    std::optional<Notice> accept();

    std::string catalogueFile() const;
    std::string queueFile() const;

private:
    std::vector<Notice> checkSite(const SiteEntry& site, const std::string* replacing) const;
    void placeQueueRows();

    SiteCatalogue& m_catalogue;
    std::string m_folder;
};

// Whether an index address reads as a feed's (RSS, RDF, Atom, JSON Feed)
// or a sitemap's (gzipped too): their items are all the day's articles, so
// it needs no news mask.
bool looksLikeFeedAddress(const std::string& address);

}  // namespace bm
