/*
 * Turns the date text of a feed item into a UTC calendar date. parseFeedDate trims the text and
 * picks the ISO parser when it opens with four digits, else the RFC 822 one, which splits the text
 * into tokens and tells day, month, year, time and zone apart by their shape. Both end in utcDate,
 * which checks the fields, applies the zone and moves the day when the time crosses midnight in
 * UTC; any failed check gives no date.
 */
#include "harvest/feed_dates.h"

#include <chrono>
#include <climits>
#include <vector>

#include "text/ascii.h"

namespace bm {
namespace {

// Nine digits at most keeps number below INT_MAX, and the empty text fails, so the missing tokens
// that at() returns fail every test.
bool allDigits(std::string_view text) {
    if (text.empty() || text.size() > 9) return false;
    for (const char c : text) {
        if (!ascii::isDigit(c)) return false;
    }
    return true;
}

int number(std::string_view digits) {
    int value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return value;
}

// "Mar", "march" or "MAR." alike.
std::optional<int> monthNumber(std::string_view token) {
    constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                            "jul", "aug", "sep", "oct", "nov", "dec"};
    // The first three letters decide, so any word that begins with a month's abbreviation matches.
    if (token.size() < 3 || !ascii::isLetter(token[0])) return std::nullopt;
    for (int i = 0; i < 12; ++i) {
        if (ascii::startsWithIgnoringCase(token, kMonths[i])) return i + 1;
    }
    return std::nullopt;
}

// The zone of an RFC 822 date in minutes east of UTC; unknown names count
// as UTC, as the day is what matters.
int zoneOffset(std::string_view zone) {
    // "+0100" gives 60, "+01:00" the same once the colon is dropped, and "-0530" gives -330.
    // Missing or non-digit minutes count as 0, and non-digit hours give UTC.
    if (zone.size() >= 3 && (zone[0] == '+' || zone[0] == '-')) {
        const int sign = zone[0] == '-' ? -1 : 1;
        const std::string_view hours = zone.substr(1, 2);
        std::string_view minutes = zone.substr(3);
        if (minutes.starts_with(':')) minutes.remove_prefix(1);
        if (!allDigits(hours)) return 0;
        return sign *
               (number(hours) * 60 + (allDigits(minutes) ? number(minutes.substr(0, 2)) : 0));
    }
    struct Named {
        std::string_view name;
        int offset;
    };
    constexpr Named kZones[] = {{"EST", -300}, {"EDT", -240}, {"CST", -360}, {"CDT", -300},
                                {"MST", -420}, {"MDT", -360}, {"PST", -480}, {"PDT", -420},
                                {"CET", 60},   {"CEST", 120}, {"BST", 60},   {"EET", 120},
                                {"EEST", 180}, {"JST", 540},  {"AEST", 600}, {"AEDT", 660}};
    for (const auto& named : kZones) {
        if (zone.size() == named.name.size() && ascii::startsWithIgnoringCase(zone, named.name))
            return named.offset;
    }
    return 0;
}

// "hh:mm" or "hh:mm:ss" as minutes after midnight.
std::optional<int> minutesOfDay(std::string_view token) {
    const std::size_t colon = token.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view hours = token.substr(0, colon);
    const std::string_view minutes = token.substr(colon + 1, 2);
    // "10:00:00" gives 600. Hours are not bounded here; utcDate rejects more than 48 hours.
    if (!allDigits(hours) || hours.size() > 2 || minutes.size() != 2 || !allDigits(minutes))
        return std::nullopt;
    return number(hours) * 60 + number(minutes);
}

std::optional<CivilDate> utcDate(int year, int month, int day, int minutes, int offset) {
    using namespace std::chrono;
    // chrono keeps days and months in a byte: check before it sees them.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const year_month_day local{std::chrono::year(year), std::chrono::month(month),
                               std::chrono::day(day)};
    if (!local.ok() || minutes < 0 || minutes > 48 * 60) return std::nullopt;
    const int utcMinutes = minutes - offset;
    // This is floor division, since / truncates toward zero: 00:30 at +0100 gives -30, and (-30 -
    // 1439) / 1440 = -1, the day before; 23:30 at -0500 gives 1710 and a shift of 1, the day
    // after.
    const int shift = (utcMinutes - (utcMinutes < 0 ? 24 * 60 - 1 : 0)) / (24 * 60);
    const year_month_day utc{sys_days(local) + days(shift)};
    return CivilDate{static_cast<int>(utc.year()), static_cast<int>(unsigned(utc.month())),
                     static_cast<int>(unsigned(utc.day()))};
}

std::vector<std::string_view> dateTokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Runs of commas and blanks make no empty tokens: "Fri, 05 Mar" gives three.
        const std::size_t end = std::min(text.find_first_of(" \t\r\n,", pos), text.size());
        if (end > pos) tokens.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return tokens;
}

// "Fri, 05 Mar 2004 10:00:00 +0100" and its sloppy kin: no weekday, month
// before day, two-digit years, no seconds, no time, asctime's order.
std::optional<CivilDate> parseRfc822(std::string_view text) {
    const auto tokens = dateTokens(text);
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return k < tokens.size() ? tokens[k] : ""; };
    // Whatever the first token says, it is skipped when it is neither a number nor a month.
    if (!allDigits(at(i)) && !monthNumber(at(i))) ++i;  // the weekday
    int day, month;
    if (allDigits(at(i)) && monthNumber(at(i + 1))) {
        day = number(at(i));
        month = *monthNumber(at(i + 1));
    } else if (monthNumber(at(i)) && allDigits(at(i + 1))) {
        month = *monthNumber(at(i));
        day = number(at(i + 1));
    } else {
        return std::nullopt;
    }
    i += 2;
    const auto timeFirst = minutesOfDay(at(i));  // asctime: the time before the year
    if (timeFirst) ++i;
    if (!allDigits(at(i)) || at(i).size() > 4) return std::nullopt;
    int year = number(at(i));
    // Two digits pivot at 50 ("04" is 2004, "99" is 1999); three count from 1900 ("104" is 2004).
    if (at(i).size() <= 2) year += year < 50 ? 2000 : 1900;
    if (at(i).size() == 3) year += 1900;
    const auto time = timeFirst ? timeFirst : minutesOfDay(at(i + 1));
    if (!time) return utcDate(year, month, day, 0, 0);
    // The zone is the token after the time, and a missing one reads as UTC. For "Fri, 05 Mar 2004
    // 10:00:00 +0100" the weekday is skipped, giving day 5, month 3, year 2004, 600 minutes and
    // offset 60, so 540 UTC minutes on 5 March.
    return utcDate(year, month, day, *time, zoneOffset(at(timeFirst ? i + 1 : i + 2)));
}

// "2004-03-05T10:00:00+01:00", and the shorter W3C forms down to "2004".
std::optional<CivilDate> parseIsoDate(std::string_view text) {
    const auto twoDigits = [&](std::size_t pos) -> std::optional<int> {
        if (pos + 2 > text.size() || !allDigits(text.substr(pos, 2))) return std::nullopt;
        return number(text.substr(pos, 2));
    };
    const int year = number(text.substr(0, 4));
    int month = 1, day = 1, minutes = 0, offset = 0;
    std::size_t pos = 4;
    if (pos < text.size() && text[pos] == '-') {
        if (!twoDigits(pos + 1)) return std::nullopt;
        month = *twoDigits(pos + 1);
        pos += 3;
        if (pos < text.size() && text[pos] == '-') {
            if (!twoDigits(pos + 1)) return std::nullopt;
            day = *twoDigits(pos + 1);
            pos += 3;
        }
    }
    const bool timed = pos < text.size();
    // Anything after the date must open a time: "20040305" gives no date.
    if (timed && text[pos] != 'T' && text[pos] != 't' && text[pos] != ' ') return std::nullopt;
    // twoDigits(pos + 4) is tested first, so text[pos + 3] is in range; a time not in hh:mm form
    // leaves midnight UTC.
    if (timed && twoDigits(pos + 1) && twoDigits(pos + 4) && text[pos + 3] == ':') {
        minutes = *twoDigits(pos + 1) * 60 + *twoDigits(pos + 4);
        // The search starts past hh:mm, so seconds and fractions are skipped; Z leaves offset 0,
        // and "+01:00" gives 60.
        const std::size_t zone = text.find_first_of("+-Zz", pos + 6);
        if (zone != std::string_view::npos && text[zone] != 'Z' && text[zone] != 'z')
            offset = zoneOffset(text.substr(zone));
    }
    return utcDate(year, month, day, minutes, offset);
}

}  // namespace

std::optional<CivilDate> parseFeedDate(std::string_view text) {
    text = ascii::trimBlanks(text);
    if (text.size() >= 4 && allDigits(text.substr(0, 4))) return parseIsoDate(text);
    return parseRfc822(text);
}

}  // namespace bm
