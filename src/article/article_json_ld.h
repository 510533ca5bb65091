#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bm {

// The values of the string members named key in a JSON text, at any depth,
// decoded. The text is searched, not parsed: a broken script still gives
// what it holds.
std::vector<std::string> jsonStringMembers(std::string_view json, std::string_view key);

}  // namespace bm
