#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "text/date_tokens.h"

namespace bm {

// A news mask read from the dates in a page's links.
struct DatedMask {
    // The prefix of the dated links up to and including the date, the date
    // written in date tokens ("https://news.example/YYYY/MM/DD/").
    std::string mask;
    // The date whose links gave it; a mask of months has day 0.
    CivilDate date;
    // How many of the links that date's mask takes.
    std::size_t links = 0;
};

// The fewest of a page's links a proposed mask must take.
inline constexpr std::size_t kFewestMaskLinks = 3;

// The mask of the day's links among links (absolute addresses): the dates
// their paths hold (/YYYY/MM/DD/, /YYYY-MM-DD/, /YYYY_MM_DD/, /YYYYMMDD/,
// /YYYY/MM/, /YYYY-MM/, also inside a path segment), today's first, then
// the most recent first; the first date whose commonest prefix takes at
// least kFewestMaskLinks links gives the mask. Nothing when no date does.
std::optional<DatedMask> proposeDatedMask(const std::vector<std::string>& links,
                                          const CivilDate& today);

}  // namespace bm
