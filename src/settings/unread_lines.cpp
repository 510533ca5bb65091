/*
 * Words the reports of lines a data file could not read, rebuilds file text from lines with CR LF
 * ends, and splits raw bytes into numbered lines.
 */
#include "settings/unread_lines.h"

namespace bm {

std::string unreadReport(const std::string& fileName, const UnreadLines& unread) {
    return fileName + ", line " + std::to_string(unread.number) + " cannot be read (" +
           unread.reason + "); it is kept as it stands.";
}

std::vector<std::string> unreadReports(const std::string& fileName,
                                       const std::vector<UnreadLines>& unread) {
    std::vector<std::string> reports;
    // From four entries on, a summary leads; it counts every line of every entry rather than the
    // entries, and points at the first entry's line. The loop below still lists the first three.
    if (unread.size() > kUnreadReportedInFull) {
        std::size_t lines = 0;
        for (const UnreadLines& each : unread) lines += each.lines.size();
        reports.push_back(fileName + ": " + std::to_string(lines) +
                          " lines cannot be read, the first at line " +
                          std::to_string(unread.front().number) + "; they are kept as they stand.");
    }
    for (std::size_t at = 0; at < unread.size() && at < kUnreadReportedInFull; ++at)
        reports.push_back(unreadReport(fileName, unread[at]));
    return reports;
}

std::string fileLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

void forEachLine(std::string_view bytes,
                 const std::function<void(int number, std::string_view line)>& each) {
    int number = 0;
    // Bytes ending in LF stop here with no empty line after it; empty bytes give no call.
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        // A CR is dropped only right before LF; a lone CR stays inside the line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        each(++number, line);
    }
}

}  // namespace bm
