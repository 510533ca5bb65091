/*
 * Converts between the text a settings file holds and the fields of IniSettings, one table row at
 * a time. Each function uses std::visit on the row's kind to pick the rule for a whole number,
 * flag, choice, file or text. The kind's field pointers then read or write the matching member.
 * takeValue parses text into the settings, and valueText renders it back. allowedValues words what
 * a kind accepts, for messages. defaultValueText renders a default-built IniSettings, which is
 * what a missing key leaves.
 */
#include "settings/ini_setting.h"

#include <QFileInfo>
#include <QString>
#include <optional>

#include "settings/overloaded.h"
#include "settings/value_reader.h"

namespace bm {

namespace {

// Decodes as UTF-8 before trimming, so QString::trimmed removes Unicode whitespace at both ends,
// not only spaces and tabs.
QString trimmedText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
}

bool sameWord(const QString& text, const char* word) {
    return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Accepts "true" or "false" in any letter case, and "1" or "0". Anything else, empty text
// included, gives nothing, so takeValue reports failure. Example: " TRUE " trims to "TRUE" and
// gives true.
std::optional<bool> flagValue(std::string_view text) {
    const QString value = trimmedText(text);
    if (sameWord(value, "true") || value == QLatin1String("1")) return true;
    if (sameWord(value, "false") || value == QLatin1String("0")) return false;
    return std::nullopt;
}

// Gives the place of the first option whose word matches, letter case aside. It returns a place,
// not the word, because the kind's choose function maps places to its own enum.
std::optional<std::size_t> choiceValue(const ChoiceKind& choice, std::string_view text) {
    const QString value = trimmedText(text);
    for (std::size_t i = 0; i < choice.options.size(); ++i)
        if (sameWord(value, choice.options[i].word)) return i;
    return std::nullopt;
}

// "A or B", "A, B or C".
std::string wordList(const std::vector<ChoiceOption>& options) {
    std::string words;
    for (std::size_t i = 0; i < options.size(); ++i) {
        // With three options a, b, c: i=1 adds ", " and i=2 (i+1 equals 3) adds " or ", giving "a,
        // b or c". One option gives its word alone, and none gives "".
        if (i > 0) words += i + 1 == options.size() ? " or " : ", ";
        words += options[i].word;
    }
    return words;
}

}  // namespace

// Example: section "Harvest" and key "Connections" give "Harvest/Connections", the key path
// QSettings is asked for.
std::string qualifiedName(const IniSetting& setting) {
    return std::string(setting.section) + "/" + setting.key;
}

std::string allowedValues(const IniSetting& setting) {
    return std::visit(
        Overloaded{[](const WholeNumberKind& number) {
                       // Both bounds are printed as stored and are inclusive, matching the check
                       // in takeValue.
                       return "a whole number from " + std::to_string(number.range.minimum) +
                              " to " + std::to_string(number.range.maximum);
                   },
                   [](const FlagKind&) { return std::string("true or false"); },
                   [](const ChoiceKind& choice) { return wordList(choice.options); },
                   [](const FileKind&) { return std::string("a readable file, or nothing"); },
                   [](const TextKind&) { return std::string("one line of text"); }},
        setting.kind);
}

// Every branch writes its field only after the text passes, so a false return leaves settings as
// they were.
bool takeValue(const IniSetting& setting, IniSettings& settings, std::string_view text) {
    return std::visit(
        Overloaded{[&](const WholeNumberKind& number) {
                       const auto value = wholeNumber(text);
                       // Both ends of the range are allowed: for a range from 1 to 32, 32 is taken
                       // and 33 returns false.
                       if (!value || *value < number.range.minimum || *value > number.range.maximum)
                           return false;
                       number.field.of(settings) = *value;
                       return true;
                   },
                   [&](const FlagKind& flag) {
                       const auto value = flagValue(text);
                       if (value) flag.field.of(settings) = *value;
                       return value.has_value();
                   },
                   [&](const ChoiceKind& choice) {
                       const auto option = choiceValue(choice, text);
                       if (option) choice.choose(settings, *option);
                       return option.has_value();
                   },
                   [&](const FileKind& file) {
                       // A file path is stored untrimmed and unchecked here; whether it is
                       // readable is left to usableFile.
                       file.field.of(settings) = std::string(text);
                       return true;
                   },
                   [&](const TextKind& line) {
                       // A line break would end the file's line early.
                       if (text.find_first_of("\r\n") != std::string_view::npos) return false;
                       // Only text without a line break gets here, and it is stored trimmed.
                       line.field.of(settings) = trimmedText(text).toStdString();
                       return true;
                   }},
        setting.kind);
}

std::string valueText(const IniSetting& setting, const IniSettings& settings) {
    return std::visit(
        Overloaded{[&](const WholeNumberKind& number) {
                       return std::to_string(number.field.in(settings));
                   },
                   [&](const FlagKind& flag) {
                       return std::string(flag.field.in(settings) ? "true" : "false");
                   },
                   [&](const ChoiceKind& choice) {
                       // at throws std::out_of_range if chosen returns a place at or past
                       // options.size().
                       return std::string(choice.options.at(choice.chosen(settings)).word);
                   },
                   [&](const FileKind& file) { return file.field.in(settings); },
                   [&](const TextKind& line) { return line.field.in(settings); }},
        setting.kind);
}

std::string defaultValueText(const IniSetting& setting) {
    // A default-built IniSettings holds each member's default, so this renders the value a missing
    // key leaves.
    return valueText(setting, IniSettings{});
}

bool usableFile(const std::string& path) {
    // An empty path passes, since it stands for the program's own choice.
    if (path.empty()) return true;
    const QFileInfo file(QString::fromStdString(path));
    // Both checks must pass: a folder, or a file this user cannot read, is refused.
    return file.isFile() && file.isReadable();
}

}  // namespace bm
