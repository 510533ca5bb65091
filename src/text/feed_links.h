#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/date_tokens.h"

namespace bm {

// When utf8Page is an RSS 2.0, RSS 1.0 (RDF) or Atom feed: the links of its
// items, in feed order, resolved against pageUrl (http and https only, the
// fragment dropped, each address once), that begin with mask as
// harvestLinks compares it (empty or "discard" takes all). Items dated
// before oldest are left out; items without a date are kept. Nothing when
// the page is no feed. Never throws on any page content.
std::optional<std::vector<std::string>> feedLinks(std::string_view utf8Page,
                                                  std::string_view pageUrl,
                                                  std::string_view mask, const CivilDate& oldest);

}  // namespace bm
