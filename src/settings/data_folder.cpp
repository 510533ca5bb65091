#include "settings/data_folder.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace bm {

namespace {

std::string withoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string executableFolder() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return exe.parent_path().string();
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
    return ".";
}

}  // namespace

std::string userDataFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) return {};
    return withoutTrailingSlashes(data.toStdString()) + "/brindlemark";
}

std::string chooseDataFolder(const std::string& override, const std::string& programFolder,
                             bool programFolderWritable, const std::string& userFolder) {
    if (!override.empty()) return withoutTrailingSlashes(override);
    if (programFolderWritable || userFolder.empty()) return withoutTrailingSlashes(programFolder);
    return withoutTrailingSlashes(userFolder);
}

std::string dataFolder() {
    const char* home = std::getenv("BRINDLEMARK_HOME");
    const std::string override = home ? home : "";
    const std::string program = executableFolder();
    const bool writable = ::access(program.c_str(), W_OK) == 0;
    const std::string chosen = chooseDataFolder(override, program, writable, userDataFolder());
    // Settings saved into a folder that is not there would fail.
    if (override.empty() && !writable) QDir().mkpath(QString::fromStdString(chosen));
    return chosen;
}

std::string dataFile(const std::string& name) {
    return dataFolder() + "/" + name;
}

}  // namespace bm
