#include "settings/private_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace bm {

bool makeOwnerOnly(const std::string& path) {
    return ::chmod(path.c_str(), S_IRUSR | S_IWUSR) == 0;
}

bool createPrivateFolder(const std::string& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return true;
    const std::filesystem::path path(folder);
    std::filesystem::create_directories(path.parent_path(), error);
    // The umask cannot widen 0700, but may narrow it: the mode is set again.
    if (::mkdir(folder.c_str(), S_IRWXU) == 0) ::chmod(folder.c_str(), S_IRWXU);
    return std::filesystem::is_directory(folder, error);
}

}  // namespace bm
