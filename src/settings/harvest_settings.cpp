/*
 * Reads and writes the [Harvest] section of brindlemark.ini. Reading goes through QSettings and
 * SectionReader, which checks each value against its range or allowed words; for a bad value it
 * records a one-line problem and falls back to the default, so the content of a value never makes
 * a load fail. Writing does not use QSettings: withValues edits the file's text line by line,
 * replacing or adding the section's keys and leaving every other line as it stood, and the result
 * is written whole.
 */
#include "settings/harvest_settings.h"

#include <QFileInfo>
#include <QSettings>
#include <algorithm>

#include "settings/value_reader.h"
#include "settings/whole_file.h"
#include "text/failure.h"

namespace bm {

namespace {

constexpr const char* kSection = "Harvest";
constexpr const char* kUnmarkedPagesKey = "UnmarkedPages";
constexpr const char* kCaFileKey = "CaFile";
constexpr const char* kHistoryKey = "History";

// Reads from the group the QSettings is already in and appends to the caller's problem list; both
// are held by reference, so a reader must not outlive them.
class SectionReader {
public:
    SectionReader(QSettings& ini, std::vector<std::string>& problems)
        : m_ini(ini), m_problems(problems) {}

    int number(const NumberSetting& setting) {
        const auto raw = text(setting.key);
        // A missing key is no problem: it just takes the default.
        if (!raw) return setting.defaultValue;
        const auto value = wholeNumber(*raw);
        if (value && *value >= setting.minimum && *value <= setting.maximum) return *value;
        // Example: Connections=40 lies outside 1 to 32, so the problem reads "brindlemark.ini:
        // Connections=40 is not a whole number from 1 to 32; 8 is used." and 8 is returned.
        complain(setting.key, *raw,
                 "a whole number from " + std::to_string(setting.minimum) + " to " +
                     std::to_string(setting.maximum),
                 std::to_string(setting.defaultValue));
        return setting.defaultValue;
    }

    bool flag(const char* key, bool defaultValue) {
        const auto raw = text(key);
        if (!raw) return defaultValue;
        // Case and surrounding blanks do not matter; any other word, such as yes, is reported and
        // the default is used.
        const QString value = QString::fromStdString(*raw).trimmed().toLower();
        if (value == QLatin1String("true") || value == QLatin1String("1")) return true;
        if (value == QLatin1String("false") || value == QLatin1String("0")) return false;
        complain(key, *raw, "true or false", defaultValue ? "true" : "false");
        return defaultValue;
    }

    UnmarkedPages unmarkedPages() {
        const auto raw = text(kUnmarkedPagesKey);
        if (!raw) return UnmarkedPages::Readable;
        const QString value = QString::fromStdString(*raw).trimmed();
        // Compared without regard to case, so "titleonly" reads as TitleOnly.
        if (value.compare(QLatin1String("Readable"), Qt::CaseInsensitive) == 0)
            return UnmarkedPages::Readable;
        if (value.compare(QLatin1String("TitleOnly"), Qt::CaseInsensitive) == 0)
            return UnmarkedPages::TitleOnly;
        complain(kUnmarkedPagesKey, *raw, "Readable or TitleOnly", "Readable");
        return UnmarkedPages::Readable;
    }

    // Any text is taken; a missing key gives an empty path.
    std::string path(const char* key) { return text(key).value_or(""); }

private:
    std::optional<std::string> text(const char* key) {
        const QVariant value = m_ini.value(QLatin1String(key));
        if (!value.isValid()) return std::nullopt;
        // A value with a comma reads back as a list; it is one text here.
        if (value.typeId() == QMetaType::QStringList)
            return value.toStringList().join(QLatin1Char(',')).toStdString();
        return value.toString().toStdString();
    }

    void complain(const char* key, const std::string& raw, const std::string& wanted,
                  const std::string& used) {
        m_problems.push_back(std::string(kHarvestSettingsFileName) + ": " + key + "=" + raw +
                             " is not " + wanted + "; " + used + " is used.");
    }

    QSettings& m_ini;
    std::vector<std::string>& m_problems;
};

}  // namespace

HarvestSettingsLoad loadHarvestSettings(const std::string& path) {
    HarvestSettingsLoad load;
    // Without the file every setting keeps its default and no problem is reported.
    if (!QFileInfo(QString::fromStdString(path)).isFile()) return load;
    QSettings ini(QString::fromStdString(path), QSettings::IniFormat);
    // The keys below are read inside [Harvest], so the same key in another section is not seen.
    ini.beginGroup(QLatin1String(kSection));
    SectionReader reader(ini, load.problems);
    HarvestSettings& s = load.settings;
    s.connections = reader.number(kConnectionsSetting);
    s.buildAttempts = reader.number(kBuildAttemptsSetting);
    s.unmarkedPages = reader.unmarkedPages();
    s.oldestArticleDays = reader.number(kOldestArticleDaysSetting);
    s.stallSeconds = reader.number(kStallSecondsSetting);
    s.caFile = reader.path(kCaFileKey);
    s.history = reader.flag(kHistoryKey, true);
    s.historyDays = reader.number(kHistoryDaysSetting);
    s.fetchSeconds = reader.number(kFetchSecondsSetting);
    return load;
}

namespace {

// A text as an ini value that QSettings reads back as that one text: plain
// when nothing in it means more to an ini reader, else in quotes.
std::string iniValue(const std::string& text) {
    // Example: "certs,ca.pem" holds a comma and is written as "\"certs,ca.pem\""; a text with a
    // leading or trailing space is quoted too, so the space survives.
    const bool plain = !text.empty() && text.front() != ' ' && text.back() != ' ' &&
                       text.find_first_of(",;\"\\=#[]\r\n\t") == std::string::npos;
    // An empty text is written as nothing after the equals sign.
    if (plain || text.empty()) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        // A backslash goes before each quote and backslash, so they read back as characters and do
        // not end the quoted text.
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string trimmed(std::string_view text) {
    // Only spaces and tabs count as blanks here; a line of blanks alone trims to empty.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// The file's text with the [Harvest] section's values set: every other
// line (keys this version does not know, other sections, comments) stays.
std::string withValues(const std::string& old,
                       const std::vector<std::pair<std::string, std::string>>& values) {
    // If any line ends in CR LF, every line is written with CR LF; otherwise every line ends in
    // LF.
    const std::string lineEnd = old.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::vector<std::string> lines;
    // Splits on LF and drops a CR before it; a final line end adds no empty line, and an empty
    // file gives no lines.
    for (std::size_t at = 0; at < old.size();) {
        std::size_t end = old.find('\n', at);
        if (end == std::string::npos) end = old.size();
        std::string line = old.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    const std::string header = std::string("[") + kSection + "]";
    // The header must match exactly apart from surrounding blanks; case counts.
    auto section = std::find_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return trimmed(line) == header; });
    if (section == lines.end()) {
        // A blank line separates the new section from the text before it, unless the text already
        // ends in one.
        if (!lines.empty() && !trimmed(lines.back()).empty()) lines.emplace_back();
        lines.push_back(header);
        section = lines.end() - 1;
    }
    std::vector<bool> written(values.size(), false);
    auto last = section;
    // The section runs to the next line that starts with '[' once trimmed, or to the end of the
    // file.
    for (auto line = section + 1; line != lines.end() && !trimmed(*line).starts_with('[');) {
        const std::size_t equals = line->find('=');
        const std::string key = trimmed(std::string_view(*line).substr(0, equals));
        const auto found = std::find_if(values.begin(), values.end(),
                                        [&](const auto& value) { return value.first == key; });
        // Only a line with an equals sign and a key of the table is rewritten; comments, other
        // keys and lines without '=' stay as they are.
        if (equals != std::string::npos && found != values.end()) {
            const std::size_t index = static_cast<std::size_t>(found - values.begin());
            if (written[index]) {
                // Only the first line of a key is kept, so the value written is the only one left
                // in the section.
                line = lines.erase(line);  // a second line of the same key
                continue;
            }
            *line = key + "=" + found->second;
            written[index] = true;
        }
        // last tracks the section's last non-blank line, so keys not yet present go after its
        // content and before the blank lines that part it from the next section.
        if (!trimmed(*line).empty()) last = line;
        ++line;
    }
    std::vector<std::string> missing;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!written[i]) missing.push_back(values[i].first + "=" + values[i].second);
    // Example: "[Harvest]", "Connections=4", "", "[Images]" gets the other seven keys right after
    // "Connections=4", and the blank line stays before "[Images]".
    lines.insert(last + 1, missing.begin(), missing.end());
    std::string text;
    // Every line, the last included, ends with the chosen line end.
    for (const std::string& line : lines) text += line + lineEnd;
    return text;
}

}  // namespace

void saveHarvestSettings(const HarvestSettings& s, const std::string& path) {
    // caFile is the only free text here, so only it goes through iniValue; the other values are
    // numbers or fixed words that need no quoting.
    const std::vector<std::pair<std::string, std::string>> values = {
        {kConnectionsSetting.key, std::to_string(s.connections)},
        {kBuildAttemptsSetting.key, std::to_string(s.buildAttempts)},
        {kUnmarkedPagesKey, s.unmarkedPages == UnmarkedPages::Readable ? "Readable" : "TitleOnly"},
        {kOldestArticleDaysSetting.key, std::to_string(s.oldestArticleDays)},
        {kStallSecondsSetting.key, std::to_string(s.stallSeconds)},
        {kCaFileKey, iniValue(s.caFile)},
        {kHistoryKey, s.history ? "true" : "false"},
        {kHistoryDaysSetting.key, std::to_string(s.historyDays)},
    };
    // Written as text rather than through QSettings, whose writer would drop
    // comments and take a failed final write on a full disk for success.
    writeFilesWhole({{path, withValues(readWholeFile(path).value_or(""), values)}});
}

}  // namespace bm
