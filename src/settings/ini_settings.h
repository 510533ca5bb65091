#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/delivery_settings.h"
#include "settings/harvest_settings.h"
#include "settings/image_settings.h"

namespace bm {

struct IniSetting;

// Everything brindlemark.ini holds, one member per section.
struct IniSettings {
    HarvestSettings harvest;    // [Harvest]
    ImageSettings images;       // [Images]
    BookSettings book;          // [Book]
    DeliverySettings delivery;  // [Delivery]

    friend bool operator==(const IniSettings&, const IniSettings&) = default;
};

struct IniSettingsLoad {
    IniSettings settings;
    // One sentence per value that could not be taken (its default is used).
    std::vector<std::string> problems;
};

// Every setting of the table (ini_setting_table.h) from the file at path. A
// missing file or key gives the default; so does a bad value, which is named
// in problems. Never throws.
IniSettingsLoad loadIniSettings(const std::string& path);

// Writes every setting of the table into its section of the file at path,
// whole or not at all; keys, sections and comments this version does not
// know stay as they are.
// Throws Failure kFileIo when the file cannot be read or written.
void saveIniSettings(const IniSettings& settings, const std::string& path);

// One "Section/Key=VALUE" of the command line, checked against the table.
struct IniAssignment {
    const IniSetting* setting = nullptr;
    // The value as the file will hold it ("true" for "1", "TitleOnly" for
    // "titleonly", a file's absolute path), before quoting.
    std::string value;
};

// The assignment text asks for. Section, key and the words of a flag or a
// choice may be written in any letter case. Throws Failure kRefused with one
// sentence naming the setting and what it takes when text is no assignment
// of a known setting, or its value is not one the Settings dialog would
// take.
IniAssignment parseIniAssignment(std::string_view text);

// Writes the values into their sections of the file at path, whole or not at
// all; every other line stays as it is.
// Throws Failure kFileIo when the file cannot be read or written.
void writeIniValues(const std::vector<IniAssignment>& assignments, const std::string& path);

}  // namespace bm
