#pragma once

#include <string>
#include <string_view>

namespace bm {

// The text between "<title>" and "</title>" (any letter case), as found.
// Throws Failure when either tag is missing.
std::string pageTitle(std::string_view page);

// The part between "<!-- TextStart -->" and "<!-- TextEnd -->", stripped.
// Throws Failure when a marker is missing.
std::string pageBody(std::string_view page);

// HTML fragment to plain text: tags and comments go, entities are decoded,
// paragraph tags give two carriage returns and line breaks one.
std::string stripTags(std::string_view fragment);

// ASCII lower case; other bytes unchanged.
std::string toLowerAscii(std::string_view text);

}  // namespace bm
