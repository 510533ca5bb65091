#pragma once

#include <string>
#include <string_view>

namespace bm {

struct CivilDate {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// Replaces the first "YYYY", then "MM", "DD" and "YY" by the parts of date.
std::string fillDate(std::string_view text, const CivilDate& date);

// "MM-DD-YYYY", the form the converter's "Created on" line takes.
std::string monthDayYear(const CivilDate& date);

}  // namespace bm
