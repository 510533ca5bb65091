#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bm {

// Whether bytes begin as a gzip member does (a sitemap.xml.gz served as it
// is, not as a content coding the transfer undoes).
bool isGzip(std::string_view bytes);

// The bytes of every gzip member of bytes, unpacked. Throws Failure when
// they would pass maxBytes (nothing past it is ever held) or when the data
// is damaged or cut short.
std::string gunzip(std::string_view bytes, std::int64_t maxBytes);

// At most the first maxBytes of what bytes unpack to, as far as they can be
// unpacked; never throws on any input.
std::string gunzipStart(std::string_view bytes, std::size_t maxBytes);

}  // namespace bm
