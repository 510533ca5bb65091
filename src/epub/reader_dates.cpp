/*
 * Formats civil dates in fixed English words and parses the two date forms that pages state.
 * parsePublishedDate trims the text, tries the ISO form and then the mail form, and keeps a result
 * only if exists() confirms the day is real on the Gregorian calendar. Both parsers read fixed
 * digit counts through digitsAt. The formatters fall back to the year alone for a date that does
 * not exist, so invalid fields never index the name tables.
 */
#include "epub/reader_dates.h"

#include <array>
#include <charconv>

#include "text/ascii.h"

namespace bm::epub {
namespace {

constexpr std::array<std::string_view, 12> kMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

constexpr std::array<std::string_view, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12; exists checks this before calling.
int daysInMonth(int year, int month) {
    constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

// The checks run left to right, so daysInMonth sees only a month in range. 2026-02-29 fails and
// 2024-02-29 passes.
bool exists(const CivilDate& date) {
    return date.year >= 1 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= daysInMonth(date.year, date.month);
}

// 0 for Sunday (Sakamoto's method).
int weekday(const CivilDate& date) {
    constexpr std::array<int, 12> offsets = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as months of the previous year. For 13 December 2026: 2026 + 506
    // - 20 + 5 + offset 4 + day 13 = 2534, and 2534 % 7 = 0, which is Sunday.
    const int year = date.month < 3 ? date.year - 1 : date.year;
    return (year + year / 4 - year / 100 + year / 400 +
            offsets[static_cast<std::size_t>(date.month - 1)] + date.day) %
           7;
}

// Reads exactly count digits at text[pos].
std::optional<int> digitsAt(std::string_view text, std::size_t pos, std::size_t count) {
    if (pos + count > text.size()) return std::nullopt;
    int value = 0;
    const char* begin = text.data() + pos;
    const auto [end, error] = std::from_chars(begin, begin + count, value);
    // from_chars accepts a leading '-', so the first-character digit test refuses "-1". end must
    // land at begin + count, so every character is a digit.
    if (error != std::errc() || end != begin + count || !ascii::isDigit(*begin))
        return std::nullopt;
    return value;
}

std::optional<CivilDate> isoDate(std::string_view text) {
    const auto year = digitsAt(text, 0, 4);
    const auto month = digitsAt(text, 5, 2);
    const auto day = digitsAt(text, 8, 2);
    // The digit reads fail first on short text, so text[4] and text[7] are read only when the text
    // holds at least 10 characters.
    if (!year || !month || !day || text[4] != '-' || text[7] != '-') return std::nullopt;
    // A time such as "T08:00" may follow the date, but an eleventh digit may not.
    if (text.size() > 10 && ascii::isDigit(text[10])) return std::nullopt;
    return CivilDate{*year, *month, *day};
}

std::optional<int> monthNamed(std::string_view word) {
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        // Any prefix of 3 or more letters matches, ignoring case: "Dec", "dece" and "December" all
        // give 12, while "De" gives nothing.
        if (word.size() >= 3 && kMonths[i].size() >= word.size() &&
            ascii::startsWithIgnoringCase(kMonths[i], word))
            return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

// "[Sun, ]13 Dec 2026[ ...]"
std::optional<CivilDate> mailDate(std::string_view text) {
    const std::size_t comma = text.find(',');
    // A comma within the first ten characters ends a weekday name, which is dropped without being
    // checked. For "Sun, 13 Dec 2026 08:00:00 GMT", trimming leaves "13 Dec 2026 ...". The day 13
    // ends at 2, the month "Dec" runs to 6, and the year 2026 is read at 7.
    if (comma != std::string_view::npos && comma < 10) text.remove_prefix(comma + 1);
    text = ascii::trimBlanks(text);
    const std::size_t dayEnd = text.find(' ');
    if (dayEnd == std::string_view::npos || dayEnd == 0 || dayEnd > 2) return std::nullopt;
    const auto day = digitsAt(text, 0, dayEnd);
    const std::size_t monthEnd = text.find(' ', dayEnd + 1);
    if (!day || monthEnd == std::string_view::npos) return std::nullopt;
    const auto month = monthNamed(text.substr(dayEnd + 1, monthEnd - dayEnd - 1));
    const auto year = digitsAt(text, monthEnd + 1, 4);
    if (!month || !year) return std::nullopt;
    return CivilDate{*year, *month, *day};
}

}  // namespace

std::string dayMonthYear(const CivilDate& date) {
    // A nonexistent date such as 30 February 2026 gives just "2026".
    if (!exists(date)) return std::to_string(date.year);
    return std::to_string(date.day) + " " +
           std::string(kMonths[static_cast<std::size_t>(date.month - 1)]) + " " +
           std::to_string(date.year);
}

std::string longDate(const CivilDate& date) {
    if (!exists(date)) return dayMonthYear(date);
    return std::string(kWeekdays[static_cast<std::size_t>(weekday(date))]) + ", " +
           dayMonthYear(date);
}

std::optional<CivilDate> parsePublishedDate(std::string_view text) {
    text = ascii::trimBlanks(text);
    std::optional<CivilDate> date = isoDate(text);
    if (!date) date = mailDate(text);
    if (!date || !exists(*date)) return std::nullopt;
    return date;
}

}  // namespace bm::epub
