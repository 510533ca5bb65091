#include "settings/ini_settings.h"

#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <optional>

#include "settings/ini_setting_table.h"
#include "settings/ini_text.h"
#include "settings/whole_file.h"
#include "text/failure.h"

namespace bm {

namespace {

// The value of the setting's key as QSettings reads the file; nothing when
// the key is not there.
std::optional<std::string> storedText(const QSettings& ini, const IniSetting& setting) {
    const QVariant value = ini.value(QString::fromStdString(qualifiedName(setting)));
    if (!value.isValid()) return std::nullopt;
    // A value with a comma reads back as a list; it is one text here.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(',')).toStdString();
    return value.toString().toStdString();
}

std::string problem(const IniSetting& setting, const std::string& text) {
    return std::string(kHarvestSettingsFileName) + ": " + setting.key + "=" + text + " is not " +
           allowedValues(setting) + "; " + defaultValueText(setting) + " is used.";
}

// Written as text rather than through QSettings, whose writer would drop
// comments and take a failed final write on a full disk for success.
void writeLines(const std::vector<IniLine>& lines, const std::string& path) {
    writeFilesWhole({{path, withIniLines(readWholeFile(path).value_or(""), lines)}});
}

IniLine lineOf(const IniSetting& setting, const std::string& value) {
    return {setting.section, setting.key, iniValue(value)};
}

[[noreturn]] void refuse(const std::string& sentence) {
    throw Failure(failure::kRefused, sentence);
}

}  // namespace

IniSettingsLoad loadIniSettings(const std::string& path) {
    IniSettingsLoad load;
    if (!QFileInfo(QString::fromStdString(path)).isFile()) return load;
    const QSettings ini(QString::fromStdString(path), QSettings::IniFormat);
    for (const IniSetting& setting : iniSettingTable()) {
        const auto text = storedText(ini, setting);
        if (text && !takeValue(setting, load.settings, *text))
            load.problems.push_back(problem(setting, *text));
    }
    return load;
}

void saveIniSettings(const IniSettings& settings, const std::string& path) {
    std::vector<IniLine> lines;
    for (const IniSetting& setting : iniSettingTable())
        lines.push_back(lineOf(setting, valueText(setting, settings)));
    writeLines(lines, path);
}

IniAssignment parseIniAssignment(std::string_view text) {
    const std::size_t slash = text.find('/');
    const std::size_t equals = text.find('=');
    if (slash == std::string_view::npos || equals == std::string_view::npos || slash > equals)
        refuse(std::string(text) + " is not Section/Key=VALUE.");
    const std::string_view name = text.substr(0, equals);
    const IniSetting* setting = findIniSetting(name.substr(0, slash), name.substr(slash + 1));
    if (!setting) refuse(std::string(name) + " is no setting of " + kHarvestSettingsFileName + ".");
    const std::string value(text.substr(equals + 1));
    IniSettings checked;
    const bool usable = takeValue(*setting, checked, value) &&
                        (!std::holds_alternative<FileKind>(setting->kind) || usableFile(value));
    if (!usable) refuse(qualifiedName(*setting) + " takes " + allowedValues(*setting) + ".");
    // The check the Settings dialog makes of the value alone.
    if (const auto* line = std::get_if<TextKind>(&setting->kind); line && line->problem)
        if (const auto problem = line->problem(valueText(*setting, checked)))
            refuse(*problem + ".");
    // A file named from a shell's folder is read later from another.
    if (std::holds_alternative<FileKind>(setting->kind) && !value.empty())
        return {setting, QFileInfo(QString::fromStdString(value)).absoluteFilePath().toStdString()};
    return {setting, valueText(*setting, checked)};
}

void writeIniValues(const std::vector<IniAssignment>& assignments, const std::string& path) {
    std::vector<IniLine> lines;
    for (const IniAssignment& assignment : assignments) {
        const IniLine line = lineOf(*assignment.setting, assignment.value);
        // The last value given for a key is the one it keeps.
        const auto same = std::find_if(lines.begin(), lines.end(), [&](const IniLine& earlier) {
            return earlier.section == line.section && earlier.key == line.key;
        });
        if (same != lines.end())
            *same = line;
        else
            lines.push_back(line);
    }
    writeLines(lines, path);
}

}  // namespace bm
