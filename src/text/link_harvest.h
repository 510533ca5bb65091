#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bm {

// The addresses of the page's <a href> elements as a browser reads them, in
// page order, each once (the first occurrence keeps its place): resolved
// against the page's first <base href>, else against pageUrl (RFC 3986),
// http and https only, the #fragment dropped. Only those that begin with
// mask are kept (ASCII letter case ignored; "discard" or an empty mask keeps
// all). Nothing from comments, scripts, styles or templates. Never throws on
// any page content.
std::vector<std::string> harvestLinks(std::string_view utf8Page, std::string_view pageUrl,
                                      std::string_view mask);

}  // namespace bm
