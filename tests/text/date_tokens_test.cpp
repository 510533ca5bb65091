/*
 * Tests fillDate against a fixed date. Each upper-case token is replaced only at its first
 * occurrence, even inside words, and only upper case counts. The tests also check monthDayYear's
 * zero-padded month-day-year form.
 */
#include "text/date_tokens.h"

#include <gtest/gtest.h>

#include <string>

namespace bm {
namespace {

constexpr CivilDate k5March2004{2004, 3, 5};

// For example, "YYYYY" becomes "2004Y" because YYYY is taken before YY, while "YYY" becomes "4Y".
// "MM/MM" fills only the first MM, and "SUMMARY" shows MM replaced inside a word.
TEST(FillDate, ReplacesTheFirstOfEachTokenInOrder) {
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    const Case cases[] = {
        {"YYYY-MM-DD", "2004-03-05"},
        {"DD.MM.YYYY", "05.03.2004"},
        {"news/YYMMDD.html", "news/40305.html"},
        {"MM/MM", "03/MM"},
        {"YYYYY", "2004Y"},
        {"YYY", "4Y"},
        {"SUMMARY", "SU03ARY"},
        {"ADDRESS", "A05RESS"},
        {"C:\\Newton\\DDMM.pkg", "C:\\Newton\\0503.pkg"},
        {"yyyy-mm-dd", "yyyy-mm-dd"},
        {"no tokens here", "no tokens here"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(fillDate(c.text, k5March2004), c.expected);
    }
}

// YY is the year modulo 100 with no padding: 2000 gives "0", 2009 gives "9" and 2012 gives "12".
TEST(FillDate, ShortYearHasNoLeadingZero) {
    struct Case {
        CivilDate date;
        std::string_view text;
        std::string_view expected;
    };
    const Case cases[] = {
        {{1999, 12, 31}, "YY-MM-DD", "99-12-31"},
        {{2000, 1, 1}, "YY", "0"},
        {{2009, 7, 4}, "YY", "9"},
        {{2012, 11, 25}, "YY", "12"},
        {{2012, 11, 25}, "DD/MM/YYYY", "25/11/2012"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " on " + std::to_string(c.date.year));
        EXPECT_EQ(fillDate(c.text, c.date), c.expected);
    }
}

TEST(FillDate, TokensFarIntoALongTextAreReplaced) {
    const std::string filler(100000, 'x');
    EXPECT_EQ(fillDate(filler + "YYYY" + filler + "DD", k5March2004),
              filler + "2004" + filler + "05");
}

TEST(MonthDayYear, WritesTwoDigitMonthAndDayAndFourDigitYear) {
    EXPECT_EQ(monthDayYear(k5March2004), "03-05-2004");
    EXPECT_EQ(monthDayYear({2012, 11, 25}), "11-25-2012");
    // The year is padded to four digits, so 987 becomes "0987".
    EXPECT_EQ(monthDayYear({987, 1, 9}), "01-09-0987");
}

}  // namespace
}  // namespace bm
