#pragma once

#include <string>
#include <string_view>

namespace bm {

// A fetched page's bytes as UTF-8. The character set is, in this order of
// trust: the charset parameter of contentType (the Content-Type header, may
// be empty); a byte-order mark; a <meta charset> or <meta http-equiv> in the
// page (or the encoding of an XML declaration); UTF-8 when the bytes are
// valid UTF-8; else windows-1252. A byte-order mark is dropped. Bytes that
// are invalid in the chosen set become U+FFFD. Valid UTF-8 declared or found
// as UTF-8 comes back unchanged.
std::string decodeToUtf8(std::string_view bytes, std::string_view contentType);

}  // namespace bm
