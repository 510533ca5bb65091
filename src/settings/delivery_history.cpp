#include "settings/delivery_history.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "settings/whole_file.h"
#include "text/ascii.h"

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
    forEachLine(*bytes,
                [&](int number, std::string_view line) { history.readLine(number, line, oldest); });
    return history;
}

void DeliveryHistory::readLine(int number, std::string_view line, std::chrono::sys_days oldest) {
    // A blank line holds nothing to keep.
    if (ascii::trimBlanks(line).empty()) return;
    const std::size_t blank = line.find(' ');
    const auto date =
        blank == std::string_view::npos ? std::nullopt : parseIsoDate(line.substr(0, blank));
    if (!date || blank + 1 >= line.size()) {
        m_unread.push_back({m_next++, {number, {std::string(line)}, "not \"YYYY-MM-DD address\""}});
        return;
    }
    if (daysOf(*date) < oldest) return;
    m_entries[std::string(line.substr(blank + 1))] = {*date, m_next++};
}

bool DeliveryHistory::contains(const std::string& address) const {
    return m_entries.contains(address);
}

void DeliveryHistory::add(const std::vector<std::string>& addresses, const CivilDate& date) {
    for (const std::string& address : addresses) m_entries[address] = {date, m_next++};
}

std::vector<UnreadLines> DeliveryHistory::unreadLines() const {
    std::vector<UnreadLines> lines;
    for (const Unread& unread : m_unread) lines.push_back(unread.lines);
    return lines;
}

std::string DeliveryHistory::text() const {
    std::vector<std::pair<std::size_t, std::string>> lines;
    for (const auto& [address, entry] : m_entries)
        lines.emplace_back(entry.order, isoDate(entry.date) + " " + address);
    for (const Unread& unread : m_unread)
        lines.emplace_back(unread.order, unread.lines.lines.front());
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const auto& [order, line] : lines) text += line + "\r\n";
    return text;
}

void DeliveryHistory::save(const std::string& path) const {
    writeFilesWhole({{path, text()}});
}

}  // namespace bm
