#include "settings/harvest_settings.h"

#include <QFileInfo>
#include <QSettings>

#include "settings/value_reader.h"
#include "text/failure.h"

namespace bm {

namespace {

constexpr const char* kSection = "Harvest";
constexpr const char* kUnmarkedPagesKey = "UnmarkedPages";
constexpr const char* kCaFileKey = "CaFile";
constexpr const char* kHistoryKey = "History";

class SectionReader {
public:
    SectionReader(QSettings& ini, std::vector<std::string>& problems)
        : m_ini(ini), m_problems(problems) {}

    int number(const NumberSetting& setting) {
        const auto raw = text(setting.key);
        if (!raw) return setting.defaultValue;
        const auto value = wholeNumber(*raw);
        if (value && *value >= setting.minimum && *value <= setting.maximum) return *value;
        complain(setting.key, *raw,
                 "a whole number from " + std::to_string(setting.minimum) + " to " +
                     std::to_string(setting.maximum),
                 std::to_string(setting.defaultValue));
        return setting.defaultValue;
    }

    bool flag(const char* key, bool defaultValue) {
        const auto raw = text(key);
        if (!raw) return defaultValue;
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
        if (value.compare(QLatin1String("Readable"), Qt::CaseInsensitive) == 0)
            return UnmarkedPages::Readable;
        if (value.compare(QLatin1String("TitleOnly"), Qt::CaseInsensitive) == 0)
            return UnmarkedPages::TitleOnly;
        complain(kUnmarkedPagesKey, *raw, "Readable or TitleOnly", "Readable");
        return UnmarkedPages::Readable;
    }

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
    if (!QFileInfo(QString::fromStdString(path)).isFile()) return load;
    QSettings ini(QString::fromStdString(path), QSettings::IniFormat);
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
    return load;
}

void saveHarvestSettings(const HarvestSettings& s, const std::string& path) {
    QSettings ini(QString::fromStdString(path), QSettings::IniFormat);
    ini.beginGroup(QLatin1String(kSection));
    ini.setValue(QLatin1String(kConnectionsSetting.key), s.connections);
    ini.setValue(QLatin1String(kBuildAttemptsSetting.key), s.buildAttempts);
    ini.setValue(
        QLatin1String(kUnmarkedPagesKey),
        QLatin1String(s.unmarkedPages == UnmarkedPages::Readable ? "Readable" : "TitleOnly"));
    ini.setValue(QLatin1String(kOldestArticleDaysSetting.key), s.oldestArticleDays);
    ini.setValue(QLatin1String(kStallSecondsSetting.key), s.stallSeconds);
    ini.setValue(QLatin1String(kCaFileKey), QString::fromStdString(s.caFile));
    ini.setValue(QLatin1String(kHistoryKey), s.history);
    ini.setValue(QLatin1String(kHistoryDaysSetting.key), s.historyDays);
    ini.endGroup();
    // QSettings writes through a temporary file that replaces the old one.
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw Failure(failure::kFileIo, path + " could not be written.");
}

}  // namespace bm
