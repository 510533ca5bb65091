/*
 * Checks date parsing and formatting in a table: each stated string goes through
 * parsePublishedDate and, when it parses, through dayMonthYear. An empty expectation means no date
 * results. longDate is checked on fixed days, including leap days and the year 2000.
 */
#include "epub/reader_dates.h"

#include <gtest/gtest.h>

namespace bm::epub {
namespace {

struct PublishedCase {
    std::string stated;
    std::string shown;  // "" when it is no date
};

TEST(ReaderDatesTest, PublishedDatesReadAsAReaderSaysThem) {
    const std::vector<PublishedCase> cases = {
        {"2026-12-13", "13 December 2026"},
        {"2026-12-13T23:30:00-05:00", "13 December 2026"},  // the page's own day
        {" 2024-02-29T08:00Z ", "29 February 2024"},
        {"Sun, 13 Dec 2026 08:00:00 GMT", "13 December 2026"},
        {"3 March 2025", "3 March 2025"},
        {"Tuesday, 01 Sept 2026 10:00", "1 September 2026"},
        {"2023-02-29", ""},  // no such day
        {"2026-13-01", ""},
        {"2026-1-5", ""},
        {"20261213", ""},
        {"2026-12-130", ""},
        {"13 Mayday 2026", ""},
        {"last week", ""},
        {"", ""}};
    for (const PublishedCase& c : cases) {
        const auto date = parsePublishedDate(c.stated);
        // A failed parse compares as "", and the stated string is printed to identify the row.
        EXPECT_EQ(date ? dayMonthYear(*date) : "", c.shown) << c.stated;
    }
}

TEST(ReaderDatesTest, LongDateNamesTheWeekdayInEnglish) {
    EXPECT_EQ(longDate({2026, 12, 13}), "Sunday, 13 December 2026");
    EXPECT_EQ(longDate({2000, 2, 29}), "Tuesday, 29 February 2000");
    EXPECT_EQ(longDate({2024, 3, 5}), "Tuesday, 5 March 2024");
    EXPECT_EQ(longDate({1999, 12, 31}), "Friday, 31 December 1999");
    EXPECT_EQ(longDate({2025, 1, 1}), "Wednesday, 1 January 2025");
}

}  // namespace
}  // namespace bm::epub
