// parseFeedDate over any text: a real calendar date or nothing, whatever
// blanks surround the text.
#include <chrono>

#include "fuzz_checks.h"
#include "harvest/feed_links.h"

// A year_month_day built from the parsed fields lets ok() reject days past a month's end, such as
// 2023-02-29 or 2024-04-31, which the plain 1..31 range check lets through.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    const std::string_view text = fuzz::bytesOf(data, size);
    const auto date = parseFeedDate(text);
    if (date) {
        const std::chrono::year_month_day day{std::chrono::year(date->year),
                                              std::chrono::month(unsigned(date->month)),
                                              std::chrono::day(unsigned(date->day))};
        fuzz::require(
            date->month >= 1 && date->month <= 12 && date->day >= 1 && date->day <= 31 && day.ok(),
            "a feed date is a calendar date", text);
    }
    // Leading space and tab plus a trailing CR LF must give the same answer. Comparing the
    // optionals also counts it as broken when only the padded text parses.
    const auto padded = parseFeedDate(" \t" + std::string(text) + "\r\n");
    fuzz::require(padded == date, "blanks around a date change nothing", text);
    return 0;
}
