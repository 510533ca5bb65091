/*
 * Returns path unchanged when something exists there, else empty. An empty path, or a filesystem
 * error, gives empty.
 */
#include "short_path.h"

#include <filesystem>
#include <system_error>

namespace bm {

std::string existingPathOrEmpty(const std::string& path) {
    if (path.empty()) return {};
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path), error) ? path : std::string();
}

}  // namespace bm
