#pragma once

#include <string_view>
#include <vector>

#include "settings/ini_setting.h"

namespace bm {

// Every setting of brindlemark.ini, in the order the Settings dialog shows
// them and a new file lists them. The file's reader and writer, the dialog
// and "--set" all work from this table: a new setting is one row here and
// its field in IniSettings.
const std::vector<IniSetting>& iniSettingTable();

// The setting of that section and key, letter case not counting; nullptr
// when there is none.
const IniSetting* findIniSetting(std::string_view section, std::string_view key);

}  // namespace bm
