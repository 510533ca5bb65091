#pragma once

#include <optional>

namespace bm {

// "--links FILE|URL [--base URL] [--mask MASK]" and "--article FILE|URL
// [--base URL]": what a cycle would take from one index page or feed, or
// from one article page, printed on standard output. Nothing when the
// command line is not one of these; otherwise the exit status.
std::optional<int> runPageCommand(int argc, const char* const* argv);

}  // namespace bm
