#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bm {

// Decodes the character reference that starts at text[pos] (an "&"): "&name;",
// "&#digits;" or "&#xhex;". Appends what it stands for to out and returns its
// length; returns 0 and appends nothing when no complete reference starts there.
// Known names become their character, "&nbsp;" a blank, unknown names and invalid
// code points nothing.
std::size_t decodeReference(std::string_view text, std::size_t pos, std::string& out);

// Appends the UTF-8 bytes of codePoint; nothing for surrogates, 0 or values past U+10FFFF.
void appendUtf8(std::string& out, unsigned long codePoint);

}  // namespace bm
