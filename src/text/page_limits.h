#pragma once

#include <cstdint>

namespace bm {

// The most a page may hold as read: the transfer fails a body past it, and a
// gzipped index is unpacked no further.
inline constexpr std::int64_t kMaxPageBytes = std::int64_t{64} * 1024 * 1024;

}  // namespace bm
