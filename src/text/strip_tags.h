#pragma once

#include <string>
#include <string_view>

namespace bm {

// HTML fragment to plain text: tags and comments go, character references are
// decoded as HTML decodes them in text (entities.h), paragraph tags give two
// carriage returns and line breaks one.
std::string stripTags(std::string_view fragment);

}  // namespace bm
