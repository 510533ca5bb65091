#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "settings/site_catalogue.h"

namespace bm {

// The longest texts the catalogue takes for a site, in characters: far
// above any real name or address, far below what makes every list of
// sites, every log line and news.txt itself unwieldy.
inline constexpr std::size_t kSiteNameMaxCharacters = 200;
inline constexpr std::size_t kSiteAddressMaxCharacters = 2000;  // index URL and news mask

// Why the texts of site cannot join the catalogue, as the catalogue dialog
// says it: one that is too long, or holds a tab, a line break or another
// control character (they would break the one-line, tab-separated lists of
// sites). Nothing when they can. Empty texts are not looked at here.
std::optional<std::string> siteTextProblem(const SiteEntry& site);

// text as a message shows it on one line: a line break, a tab or another
// control character written as \n, \t or \xHH, a backslash as it stands.
std::string oneLineText(std::string_view text);

}  // namespace bm
