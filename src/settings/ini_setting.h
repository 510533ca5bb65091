#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "settings/ini_settings.h"

namespace bm {

// Where a setting's value lives in IniSettings: to write it, and to read it
// from settings that may not change.
template <class T>
struct IniField {
    T& (*of)(IniSettings&);
    const T& (*in)(const IniSettings&);
};

// A whole number within a range.
struct WholeNumberKind {
    NumberSetting range;
    IniField<int> field;
};

// true or false.
struct FlagKind {
    IniField<bool> field;
};

// One of a few words: the word the file holds and the dialog's caption for it.
struct ChoiceOption {
    const char* word;
    const char* caption;
};

struct ChoiceKind {
    std::vector<ChoiceOption> options;
    // The option the settings hold, and choosing one: places in options, so
    // the field keeps its own enum type.
    std::size_t (*chosen)(const IniSettings&);
    void (*choose)(IniSettings&, std::size_t);
};

// A file the program reads; empty means the program's own choice.
struct FileKind {
    IniField<std::string> field;
    // Shown in an empty box.
    const char* emptyMeaning;
    // The dialog that picks one, and its filter ("Name|*.a;*.b|All Files|*").
    const char* browseTitle;
    const char* browseFilter;
    // The dialog's message for a file that cannot be read; %1 is its path.
    const char* unreadableMessage;
};

// A line of text taken as typed (addresses, a server, a command, a folder);
// empty means the setting is not used.
struct TextKind {
    IniField<std::string> field;
    // Shown in an empty box.
    const char* emptyMeaning;
    // For a folder: the title of the dialog that picks one; nullptr for
    // any other text.
    const char* folderTitle = nullptr;
    // Why a value cannot serve, judged from the value alone, in one sentence
    // without its full stop; nothing when it can, or when nothing is checked.
    std::optional<std::string> (*problem)(const std::string& value) = nullptr;
};

using IniValueKind = std::variant<WholeNumberKind, FlagKind, ChoiceKind, FileKind, TextKind>;

// One setting of brindlemark.ini: its place in the file, its value, and
// what the Settings dialog shows for it.
struct IniSetting {
    const char* section;
    const char* key;
    // The caption beside (or, for a flag, on) the dialog's control.
    const char* caption;
    // The object names of the dialog's controls for it begin so.
    const char* controlName;
    IniValueKind kind;
    // The key of a flag of the same section without which this setting does
    // nothing; the dialog greys its control out while the flag is cleared.
    const char* needsFlag = nullptr;
};

// "Harvest/Connections".
std::string qualifiedName(const IniSetting& setting);

// What the setting takes, worded to end a sentence: "a whole number from 1
// to 32", "true or false", "Readable or TitleOnly", "a readable file, or
// nothing", "one line of text".
std::string allowedValues(const IniSetting& setting);

// Sets the setting from text as the file may hold it: blanks around a
// number, a flag or a choice do not count, nor does the letter case of a
// flag or a choice; a file or a text is taken as it stands (a text without
// its blanks at either end, and never with a line break). False, with settings
// unchanged, when the setting does not take text.
bool takeValue(const IniSetting& setting, IniSettings& settings, std::string_view text);

// The value as the file holds it, before quoting.
std::string valueText(const IniSetting& setting, const IniSettings& settings);

// The value a missing key gives.
std::string defaultValueText(const IniSetting& setting);

// Whether path is empty (the program's own choice) or names a file this
// user may read: what a FileKind setting must be to be of use.
bool usableFile(const std::string& path);

}  // namespace bm
