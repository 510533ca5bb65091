#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/date_tokens.h"

namespace bm::epub {

// Dates as a reader says them, in English whatever the machine's locale,
// so a book is the same wherever it is made.

// "Sunday, 13 December 2026"
std::string longDate(const CivilDate& date);

// "13 December 2026"
std::string dayMonthYear(const CivilDate& date);

// The calendar date a page states for its article: ISO 8601
// ("2026-12-13", "2026-12-13T08:00:00+01:00") or as mail and feeds write it
// ("Sun, 13 Dec 2026 08:00:00 GMT"). The date is the one written, in the
// page's own zone. Nothing when the text is neither, or no such day exists.
std::optional<CivilDate> parsePublishedDate(std::string_view text);

}  // namespace bm::epub
