#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bm {

// Linked data is searched, not parsed: a broken script still gives what it
// holds.

// The values of the members named key in a JSON text, at any depth, as
// their JSON text: a string with its quotes, an object or array whole (to
// the text's end when it never closes). Numbers, booleans and nulls are
// left out.
std::vector<std::string_view> jsonMemberValues(std::string_view json, std::string_view key);

// A string's value as jsonMemberValues gives it, decoded; "" for any other.
std::string jsonStringValue(std::string_view text);

// The values of the string members named key, at any depth, decoded.
std::vector<std::string> jsonStringMembers(std::string_view json, std::string_view key);

}  // namespace bm
