#include "app/dated_mask.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <string_view>
#include <tuple>

#include "text/ascii.h"

namespace bm {

namespace {

// Date layouts in an address, longest first so that a day is never read as
// a month's mask.
constexpr std::array<std::string_view, 7> kLayouts{
    "YYYY/MM/DD", "YYYY-MM-DD", "YYYY_MM_DD", "YYYYMMDD", "YYYY/MM", "YYYY-MM", "YYYY_MM"};

constexpr int kEarliestYear = 1990;
constexpr int kLatestYear = 2100;

// A dated link: its mask and its date.
struct LinkDate {
    std::string mask;
    CivilDate date;
};

int digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value * 10 + (text[at + i] - '0');
    return value;
}

bool isRealDate(const CivilDate& date) {
    using namespace std::chrono;
    if (date.year < kEarliestYear || date.year > kLatestYear) return false;
    if (date.day == 0) return date.month >= 1 && date.month <= 12;
    return year_month_day{year{date.year}, month{static_cast<unsigned>(date.month)},
                          day{static_cast<unsigned>(date.day)}}
        .ok();
}

// The date layout reads at in address: digits where it has letters, its
// separators where it has them, no digit on either side.
std::optional<CivilDate> dateAt(std::string_view address, std::size_t at, std::string_view layout) {
    if (at + layout.size() > address.size()) return std::nullopt;
    if (at > 0 && ascii::isDigit(address[at - 1])) return std::nullopt;
    const std::size_t end = at + layout.size();
    if (end < address.size() && ascii::isDigit(address[end])) return std::nullopt;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const bool digitWanted = ascii::isLetter(layout[i]);
        if (digitWanted != ascii::isDigit(address[at + i])) return std::nullopt;
        if (!digitWanted && address[at + i] != layout[i]) return std::nullopt;
    }
    CivilDate date{digitsAt(address, at + layout.find('Y'), 4),
                   digitsAt(address, at + layout.find('M'), 2), 0};
    if (const std::size_t day = layout.find('D'); day != std::string_view::npos)
        date.day = digitsAt(address, at + day, 2);
    if (!isRealDate(date)) return std::nullopt;
    return date;
}

// The first date in the address's path, as a mask up to and including it
// (and the slash after it).
std::optional<LinkDate> linkDate(const std::string& address) {
    const std::size_t scheme = address.find("://");
    if (scheme == std::string::npos) return std::nullopt;
    const std::size_t path = address.find('/', scheme + 3);
    if (path == std::string::npos) return std::nullopt;
    for (std::size_t at = path; at < address.size(); ++at) {
        for (const std::string_view layout : kLayouts) {
            const auto date = dateAt(address, at, layout);
            if (!date) continue;
            std::size_t end = at + layout.size();
            if (end < address.size() && address[end] == '/') ++end;
            std::string mask = address.substr(0, at) + std::string(layout) +
                               address.substr(at + layout.size(), end - at - layout.size());
            // Letters of the prefix that read as date tokens would be filled too.
            if (fillDate(mask, *date) != address.substr(0, end)) return std::nullopt;
            return LinkDate{std::move(mask), *date};
        }
    }
    return std::nullopt;
}

bool sameMonth(const CivilDate& a, const CivilDate& b) {
    return a.year == b.year && a.month == b.month;
}

// Today's day first, then today's month, then the most recent first.
auto dateOrder(const CivilDate& today) {
    return [today](const CivilDate& a, const CivilDate& b) {
        const auto rank = [&](const CivilDate& d) {
            return std::tuple(d == today, d.day == 0 && sameMonth(d, today), d.year, d.month,
                              d.day);
        };
        return rank(a) > rank(b);
    };
}

}  // namespace

std::optional<DatedMask> proposeDatedMask(const std::vector<std::string>& links,
                                          const CivilDate& today) {
    // Each date's masks, in the order first met, with how many links each takes.
    std::vector<CivilDate> dates;
    std::vector<std::vector<DatedMask>> masksOfDate;
    std::map<int, std::size_t> dateIndexOf;
    std::map<std::pair<std::string, std::size_t>, std::size_t> maskIndex;
    for (const std::string& link : links) {
        const auto found = linkDate(link);
        if (!found) continue;
        const int key = found->date.year * 10000 + found->date.month * 100 + found->date.day;
        const auto [date, first] = dateIndexOf.emplace(key, dates.size());
        if (first) {
            dates.push_back(found->date);
            masksOfDate.emplace_back();
        }
        const std::size_t dateIndex = date->second;
        std::vector<DatedMask>& masks = masksOfDate[dateIndex];
        const auto [at, added] = maskIndex.emplace(std::pair(found->mask, dateIndex), masks.size());
        if (added) masks.push_back({found->mask, found->date, 0});
        ++masks[at->second].links;
    }
    std::vector<std::size_t> order(dates.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto before = dateOrder(today);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return before(dates[a], dates[b]); });
    for (const std::size_t index : order) {
        // The commonest mask of the date; the first met wins a tie.
        const std::vector<DatedMask>& masks = masksOfDate[index];
        const auto best = std::max_element(
            masks.begin(), masks.end(),
            [](const DatedMask& a, const DatedMask& b) { return a.links < b.links; });
        if (best->links >= kFewestMaskLinks) return *best;
    }
    return std::nullopt;
}

}  // namespace bm
