#include "settings/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <QCoreApplication>

namespace bm {

namespace {

std::string withoutTrailingSlashes(std::string folder) {
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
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

std::string dataFolder() {
    const char* home = std::getenv("BRINDLEMARK_HOME");
    if (home && *home) return withoutTrailingSlashes(home);
    return withoutTrailingSlashes(executableFolder());
}

std::string dataFile(const std::string& name) {
    return dataFolder() + "/" + name;
}

}  // namespace bm
