#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bm {

// Addresses of the anchors on page that, resolved against pageUrl, begin with
// mask (ASCII case ignored; "discard" or an empty mask accepts all), in page
// order, duplicates kept. Only http and https results are kept. Never throws
// on any page content.
std::vector<std::string> harvestLinks(std::string_view page, std::string_view opener,
                                      std::string_view pageUrl, std::string_view mask);

}  // namespace bm
