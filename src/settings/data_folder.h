#pragma once

#include <string>

namespace bm {

// The folder of the program's files, without a trailing "/":
// $BRINDLEMARK_HOME when set and not empty; else the folder of the running
// executable when this user may write there (a program unpacked into a
// folder of its own keeps its files beside it); else the user's data folder,
// ~/.local/share/brindlemark, created on first use.
std::string dataFolder();

// dataFolder() + "/" + name.
std::string dataFile(const std::string& name);

// The user's data folder for this program: $XDG_DATA_HOME/brindlemark, by
// default ~/.local/share/brindlemark. Not created here.
std::string userDataFolder();

// The choice dataFolder() makes, from what it found.
std::string chooseDataFolder(const std::string& override, const std::string& programFolder,
                             bool programFolderWritable, const std::string& userFolder);

}  // namespace bm
