#pragma once

#include <optional>
#include <string_view>

#include "text/date_tokens.h"

namespace bm {

// A feed's date as a calendar date in UTC: RFC 822 as RSS writes it (the
// weekday and seconds optional, two-digit years, zone names or offsets, a
// full month name), or RFC 3339 / W3C date-time (a year alone, a month, a
// day, a time with a zone; without a zone UTC). Nothing for other text.
std::optional<CivilDate> parseFeedDate(std::string_view text);

}  // namespace bm
