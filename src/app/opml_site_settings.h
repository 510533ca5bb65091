#pragma once

#include <functional>
#include <string>

#include "settings/site_settings.h"

namespace bm {

// A site's own settings on its OPML outline, as attributes in the program's
// namespace (kOpmlNamespace): brindlemark:maxArticles="3" and the like, one
// per key the site sets. The cookie file is never exported: what it names is
// a login, and an OPML file is made to be shared.

// ` brindlemark:maxArticles="3"`..., each value passed through escape.
std::string opmlSiteAttributes(const SiteSettings& settings,
                               std::string (*escape)(const std::string&));

// The settings an outline's attributes give (attribute: the value of our
// attribute of that local name, "" when there is none); a value the key does
// not take is left out, as is a cookie file.
SiteSettings opmlSiteSettings(const std::function<std::string(const char*)>& attribute);

}  // namespace bm
