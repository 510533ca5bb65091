#pragma once

#include <string>
#include <string_view>

namespace bm {

// HTML fragment to plain text: tags and comments go, entities are decoded,
// paragraph tags give two carriage returns and line breaks one.
std::string stripTags(std::string_view fragment);

}  // namespace bm
