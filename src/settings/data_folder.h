#pragma once

#include <string>

namespace bm {

// A file in the program's folder that makes it a portable install, keeping
// its files beside it (as options.dat there does).
inline constexpr const char* kPortableMarkerName = "brindlemark.portable";

// The folder of the program's files, without a trailing "/":
// $BRINDLEMARK_HOME when set and not empty; else the folder of the running
// executable when it is a portable install (it holds options.dat or
// brindlemark.portable) this user may write; else the user's data folder,
// ~/.local/share/brindlemark. Nothing is created here (createPrivateFolder
// does, before the first write).
std::string dataFolder();

// dataFolder() + "/" + name.
std::string dataFile(const std::string& name);

// The user's data folder for this program: $XDG_DATA_HOME/brindlemark, by
// default ~/.local/share/brindlemark. Not created here.
std::string userDataFolder();

// What dataFolder() looks at.
struct DataFolderPlaces {
    std::string override;                // $BRINDLEMARK_HOME
    std::string programFolder;           // the executable's folder
    bool programFolderPortable = false;  // it holds options.dat or brindlemark.portable
    bool programFolderWritable = false;  // this user may create files there
    std::string userFolder;              // userDataFolder(); empty without a home
};

// The choice dataFolder() makes, from what it found.
std::string chooseDataFolder(const DataFolderPlaces& places);

}  // namespace bm
