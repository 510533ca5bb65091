#pragma once

#include <string>

#include "app/site_discovery.h"

namespace bm {

// The proposals, best first, each with its kind, address, mask, what it
// takes today and its first titles; when there are none, what was tried and
// what to do next.
std::string discoveryText(const DiscoveryReport& report);

// The same as one JSON object (keys in README), for scripts.
std::string discoveryJson(const DiscoveryReport& report);

// When nothing was found: what was tried, one a line, and the way on by
// hand with --links.
std::string nothingFoundText(const DiscoveryReport& report);

// One proposal in a line: kind, articles today, address (and mask).
std::string proposalLine(const IndexProposal& proposal);

}  // namespace bm
