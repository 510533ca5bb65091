#include "settings/delivery_history.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "settings/whole_file.h"

namespace bm {

namespace {

std::chrono::sys_days daysOf(const CivilDate& date) {
    using namespace std::chrono;
    return year_month_day{year{date.year}, month{static_cast<unsigned>(date.month)},
                          day{static_cast<unsigned>(date.day)}};
}

}  // namespace

std::string isoDate(const CivilDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::optional<CivilDate> parseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int parts[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8};
    const std::size_t lengths[3] = {4, 2, 2};
    for (int i = 0; i < 3; ++i) {
        for (std::size_t k = 0; k < lengths[i]; ++k) {
            const char c = text[starts[i] + k];
            if (c < '0' || c > '9') return std::nullopt;
            parts[i] = parts[i] * 10 + (c - '0');
        }
    }
    const CivilDate date{parts[0], parts[1], parts[2]};
    using namespace std::chrono;
    if (!year_month_day{year{date.year}, month{static_cast<unsigned>(date.month)},
                        day{static_cast<unsigned>(date.day)}}
             .ok())
        return std::nullopt;
    return date;
}

DeliveryHistory DeliveryHistory::load(const std::string& path, const CivilDate& today, int days) {
    DeliveryHistory history;
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes) return history;
    const auto oldest = daysOf(today) - std::chrono::days{days};
    for (std::size_t at = 0; at < bytes->size();) {
        std::size_t end = bytes->find('\n', at);
        if (end == std::string::npos) end = bytes->size();
        std::string_view line(bytes->data() + at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos || blank + 1 >= line.size()) continue;
        const auto date = parseIsoDate(line.substr(0, blank));
        if (!date || daysOf(*date) < oldest) continue;
        const std::string address(line.substr(blank + 1));
        auto& entry = history.m_entries[address];
        entry = {*date, history.m_next++};
    }
    return history;
}

bool DeliveryHistory::contains(const std::string& address) const {
    return m_entries.contains(address);
}

void DeliveryHistory::add(const std::vector<std::string>& addresses, const CivilDate& date) {
    for (const std::string& address : addresses) m_entries[address] = {date, m_next++};
}

std::string DeliveryHistory::text() const {
    std::vector<std::pair<const std::string*, const Entry*>> ordered;
    for (const auto& [address, entry] : m_entries) ordered.emplace_back(&address, &entry);
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.second->order < b.second->order; });
    std::string text;
    for (const auto& [address, entry] : ordered)
        text += isoDate(entry->date) + " " + *address + "\r\n";
    return text;
}

void DeliveryHistory::save(const std::string& path) const {
    writeFilesWhole({{path, text()}});
}

}  // namespace bm
