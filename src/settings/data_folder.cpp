/*
 * Decides which folder holds the program's files: a non-empty BRINDLEMARK_HOME comes first, then
 * the executable's own folder when it is marked portable and this user may write it, then the
 * user's data folder from Qt. dataFolder gathers these facts into DataFolderPlaces, and
 * chooseDataFolder decides from those fields alone, so the choice can be run on facts set by hand.
 */
#include "settings/data_folder.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "settings/options_file.h"

namespace bm {

namespace {

// Keeps a lone "/" as the root: "/opt/bm//" becomes "/opt/bm", while "/" stays "/".
std::string withoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string executableFolder() {
    std::error_code error;
    // /proc/self/exe names the running binary on Linux; where that link cannot be read, Qt's
    // application folder is used if an application object exists, else the current folder.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return exe.parent_path().string();
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
    return ".";
}

bool holdsFile(const std::string& folder, const char* name) {
    return QFileInfo(QString::fromStdString(folder + "/" + name)).isFile();
}

}  // namespace

std::string userDataFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) return {};
    return withoutTrailingSlashes(data.toStdString()) + "/brindlemark";
}

std::string chooseDataFolder(const DataFolderPlaces& places) {
    if (!places.override.empty()) return withoutTrailingSlashes(places.override);
    // A portable folder that cannot be written could keep no setting and no
    // lock; a program folder that is no portable install (a build folder, a
    // shared bin folder) is no place for settings.
    const bool portable = places.programFolderPortable && places.programFolderWritable;
    // With no user folder (Qt found no data location), the program folder is taken even when it is
    // no portable install.
    if (portable || places.userFolder.empty()) return withoutTrailingSlashes(places.programFolder);
    return withoutTrailingSlashes(places.userFolder);
}

std::string dataFolder() {
    const char* home = std::getenv("BRINDLEMARK_HOME");
    DataFolderPlaces places;
    places.override = home ? home : "";
    places.programFolder = executableFolder();
    places.programFolderPortable = holdsFile(places.programFolder, kOptionsFileName) ||
                                   holdsFile(places.programFolder, kPortableMarkerName);
    places.programFolderWritable = ::access(places.programFolder.c_str(), W_OK) == 0;
    places.userFolder = userDataFolder();
    return chooseDataFolder(places);
}

std::string dataFile(const std::string& name) {
    // The folder is worked out again on every call, so it follows the environment as it is at that
    // moment.
    return dataFolder() + "/" + name;
}

}  // namespace bm
