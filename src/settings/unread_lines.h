#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

// Lines of a data file that this version cannot read. They are reported once,
// with their file and line, and written back where they stood, so that a save
// loses nothing a user (or another version) put in the file.
struct UnreadLines {
    int number = 0;                  // the line the report points at, from 1
    std::vector<std::string> lines;  // as they stood, without line ends
    std::string reason;              // what they are not
    friend bool operator==(const UnreadLines&, const UnreadLines&) = default;
};

// "history.txt, line 3 cannot be read (not "YYYY-MM-DD address"); it is kept
// as it stands."
std::string unreadReport(const std::string& fileName, const UnreadLines& unread);

// How many unread entries of one file are reported each in full; past that,
// their count comes first, then the first of them, so that a file of a
// million bad lines gives a few lines of log, not a million.
inline constexpr std::size_t kUnreadReportedInFull = 3;

// The reports of a file's unread lines: each in full while they are few;
// else "history.txt: 1000 lines cannot be read, the first at line 3; they
// are kept as they stand." and the first kUnreadReportedInFull in full.
std::vector<std::string> unreadReports(const std::string& fileName,
                                       const std::vector<UnreadLines>& unread);

// The lines as a file holds them: each ended by CR LF.
std::string fileLines(const std::vector<std::string>& lines);

// Calls each with the number (from 1) and the text of every line of bytes; a
// line ends at LF, CR LF or the end of the bytes, which ends no empty line.
void forEachLine(std::string_view bytes,
                 const std::function<void(int number, std::string_view line)>& each);

}  // namespace bm
