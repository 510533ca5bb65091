#pragma once

#include <map>
#include <string>
#include <vector>

#include "settings/site_catalogue.h"
#include "settings/site_settings.h"

namespace bm {

// A site's own settings live in brindlemark.ini in a section of their own,
// "[Site NAME]", keyed by the site's name; the characters an ini reader would
// take for something else are written %XX, as QSettings reads them.
std::string siteSectionName(const std::string& siteName);

struct SiteSectionsRead {
    std::map<std::string, SiteSettings> settings;
    // One sentence per value that could not be taken (the key is left unset).
    std::vector<std::string> problems;
};

// The sections of the catalogue's sites in the file at path (through
// QSettings); sections of names no row bears are left alone. Never throws.
SiteSectionsRead readSiteSections(const std::string& path, const std::vector<SiteEntry>& rows);

// The text of brindlemark.ini old with the catalogue's sections: the moves
// done, then each site's keys set or taken out (the site then takes the
// global value). A key whose line already reads as the value stays as it is,
// and so does a line that could not be read while its key is unset. Other
// keys, sections and comments stay; a site section left empty goes.
std::string withSiteSections(const std::string& old, const SiteCatalogue& catalogue);

// The edits of sites as their sections follow them.
void siteSettingsRenamed(SiteCatalogue& catalogue, const std::string& from, const std::string& to);
// A removed site's settings go; so does what a stale section of a new site's
// name held.
void siteSettingsDropped(SiteCatalogue& catalogue, const std::string& name);
// Settings equal to the defaults are no entry.
void setSiteSettings(SiteCatalogue& catalogue, const std::string& name,
                     const SiteSettings& settings);

}  // namespace bm
