/*
 * Rewrites INI text so the given keys take new values in their sections while every other line
 * stays. withIniLines groups the lines by section, in the order each section first appears. It
 * then splits the old text into lines, lets setSectionValues edit each section in place, and joins
 * the lines with the old text's line ending. iniValue quotes a value when its characters would be
 * misread.
 */
#include "settings/ini_text.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace bm {

namespace {

using KeyValues = std::vector<std::pair<std::string, std::string>>;

using Lines = std::vector<std::string>;

// The header line of section, added at the end when the file has none.
Lines::iterator sectionHeader(Lines& lines, const std::string& section) {
    const std::string header = "[" + section + "]";
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        // A header matches only after trimming blanks, with letter case counting.
        return iniTrimmed(line) == header;
    });
    if (found != lines.end()) return found;
    // Adds a blank line before the new header unless the file is empty or already ends with a
    // blank line.
    if (!lines.empty() && !iniTrimmed(lines.back()).empty()) lines.emplace_back();
    lines.push_back(header);
    return lines.end() - 1;
}

void setSectionValues(Lines& lines, const std::string& section, const KeyValues& values) {
    const auto header = sectionHeader(lines, section);
    std::vector<bool> written(values.size(), false);
    auto last = header;
    // The section ends at the next line that starts with '[' once trimmed, or at the end of the
    // file.
    for (auto line = header + 1; line != lines.end() && !iniTrimmed(*line).starts_with('[');) {
        const std::size_t equals = line->find('=');
        // When a line has no '=', substr takes the whole line; the equals check below makes sure
        // such a line never counts as a key.
        const std::string key = iniTrimmed(std::string_view(*line).substr(0, equals));
        const auto found = std::find_if(values.begin(), values.end(),
                                        [&](const auto& value) { return value.first == key; });
        if (equals != std::string::npos && found != values.end()) {
            const std::size_t index = static_cast<std::size_t>(found - values.begin());
            if (written[index]) {
                // erase returns the next line, so the loop continues without stepping.
                line = lines.erase(line);  // a second line of the same key
                continue;
            }
            *line = key + "=" + found->second;
            written[index] = true;
        }
        // last tracks the last non-blank line, so added keys go before the blank lines that
        // separate the next section.
        if (!iniTrimmed(*line).empty()) last = line;
        ++line;
    }
    std::vector<std::string> missing;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!written[i]) missing.push_back(values[i].first + "=" + values[i].second);
    // Keys the section lacked are added in the order given, after its last non-blank line, or
    // after the header.
    lines.insert(last + 1, missing.begin(), missing.end());
}

}  // namespace

std::string iniTrimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // Trims only spaces and tabs.
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::vector<std::string> iniFileLines(const std::string& text) {
    std::vector<std::string> lines;
    // A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b".
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

std::string iniFileText(const std::vector<std::string>& lines, const std::string& old) {
    // If the old text has any CRLF, every line ends in CRLF, the last line included.
    const std::string lineEnd = old.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string bytes;
    for (const std::string& line : lines) bytes += line + lineEnd;
    return bytes;
}

std::string iniValue(const std::string& text) {
    // A value counts as plain when it has no space at either end and none of the listed
    // characters.
    const bool plain = !text.empty() && text.front() != ' ' && text.back() != ' ' &&
                       text.find_first_of(",;\"\\=#[]\r\n\t") == std::string::npos;
    if (plain || text.empty()) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        // Backslash-escapes only '"' and '\'. Example: a"b becomes "a\"b".
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string withIniLines(const std::string& old, const std::vector<IniLine>& lines) {
    // The sections in the order they first come in lines, each with its values.
    std::vector<std::pair<std::string, KeyValues>> sections;
    // Lines for a section already seen join that section's list, keeping the order in which they
    // were given.
    for (const IniLine& line : lines) {
        auto section = std::find_if(sections.begin(), sections.end(),
                                    [&](const auto& s) { return s.first == line.section; });
        if (section == sections.end())
            section = sections.insert(sections.end(), {line.section, {}});
        section->second.emplace_back(line.key, line.value);
    }
    Lines text = iniFileLines(old);
    for (const auto& [section, values] : sections) setSectionValues(text, section, values);
    return iniFileText(text, old);
}

}  // namespace bm
