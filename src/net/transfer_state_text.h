#pragma once

#include <string>

namespace bm {

// The status line for a transfer state (1 to 12) of a fetch from host,
// always with one trailing blank; any other state gives the blank alone.
std::string transferStateText(int state, const std::string& host);

}  // namespace bm
