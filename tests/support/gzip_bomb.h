#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bm::test {

// How many bytes gzipBomb() inflates to.
inline constexpr std::size_t gzipBombInflatedSize = std::size_t{256} << 20;

// A gzip member of gzipBombInflatedSize zero bytes, about 260 KB compressed.
// Built once per process; the inflated bytes are never held in memory.
const std::string& gzipBomb();

// bytes as one gzip member (a file.xml.gz).
std::string gzipped(std::string_view bytes);

}  // namespace bm::test
