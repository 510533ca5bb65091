#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bm {

// One "key=value" line of a section of an ini file, the value as the line
// holds it.
struct IniLine {
    std::string section;
    std::string key;
    std::string value;
};

// The lines of an ini file's text, without their ends.
std::vector<std::string> iniFileLines(const std::string& text);
// The lines as a file's text, each ended as old's lines are (CR LF or LF).
std::string iniFileText(const std::vector<std::string>& lines, const std::string& old);
// Text without blanks and tabs at either end.
std::string iniTrimmed(std::string_view text);

// A text as an ini value that QSettings reads back as that one text: plain
// when nothing in it means more to an ini reader, else in quotes.
std::string iniValue(const std::string& text);

// The ini file's text old with lines set, each in its section: a key's first
// line in its section takes the new value and later lines of that key go;
// a key not there is added after the section's last line, and a section not
// there at the end. Every other line (keys this version does not know, other
// sections, comments) stays, and so do the file's line ends.
std::string withIniLines(const std::string& old, const std::vector<IniLine>& lines);

}  // namespace bm
