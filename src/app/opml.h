#pragma once

#include <string>
#include <vector>

#include "settings/site_catalogue.h"

namespace bm {

// Our own attribute of an outline, in a namespace of our own, so that a
// site's news mask comes back from a round trip.
inline constexpr const char* kOpmlNamespace = "urn:x-brindlemark:opml:1";
inline constexpr const char* kOpmlMaskAttribute = "mask";

struct OpmlImport {
    std::vector<std::string> added;  // the names given to the new sites
    int alreadyThere = 0;            // feeds the catalogue had (by address)
    int notHttp = 0;                 // feeds whose address is no http(s) address
};

// The feeds of an OPML document (outlines with an xmlUrl, nested ones too)
// join the end of the catalogue, each address once. A name comes from the
// outline's text, else its title, else its address, made unique with " (2)"
// and the like; the mask is our attribute's, else empty (a feed's items are
// all taken); the site's own settings are our other attributes' (what a
// stale section of its name held goes). Throws Failure kRefused "FILE, line N: reason" when the
// bytes are no OPML document; the catalogue is then unchanged. External entities are never read,
// nor anything from the network.
OpmlImport importOpml(const std::string& bytes, const std::string& fileName,
                      SiteCatalogue& catalogue);
// The same from the file at path (Failure kFileIo when it cannot be read).
OpmlImport importOpmlFile(const std::string& path, SiteCatalogue& catalogue);
// "Imported 3 feeds from FILE; 1 was in the catalogue already."
std::string importReport(const OpmlImport& imported, const std::string& fileName);

// An OPML 2.0 document with every site of the catalogue and the settings of
// its own (never its cookie file).
std::string opmlDocument(const SiteCatalogue& catalogue);
// Writes it to path, whole or not at all.
void exportOpmlFile(const SiteCatalogue& catalogue, const std::string& path);

}  // namespace bm
