#pragma once

#include <span>
#include <string_view>

namespace bm {

// One name of HTML's table of named character references (entity_table.inc).
struct NamedReference {
    // Without the "&"; ends in ";" but for the legacy forms ("amp", "copy").
    std::string_view name;
    char32_t first;
    // 0 but for the few names that stand for two characters.
    char32_t second;
    // HTML 4 (or XML, for "apos;") gave this name the same character: the
    // parsers that predate HTML5 know it.
    bool knownBeforeHtml5;
};

// The whole table, sorted by name (bytewise).
std::span<const NamedReference> namedReferences();

// The entry for name as written ("eacute;", "eacute"), or null.
const NamedReference* findNamedReference(std::string_view name);

// The entry of the longest legacy name (one without ";") that text, a run
// of letters and digits, begins with, or null: HTML reads "&notit;" as "&not" and "it;".
const NamedReference* longestLegacyName(std::string_view text);

}  // namespace bm
