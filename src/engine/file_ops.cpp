#include "engine/file_ops.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "text/failure.h"

namespace bm {

namespace {

void refuseEmbeddedNul(const std::string& path) {
    if (path.find('\0') != std::string::npos)
        throw Failure(failure::kInvalidArgument, "Invalid file name: it holds a NUL character");
}

std::string systemReason() {
    return std::strerror(errno);
}

}  // namespace

bool regularFileExists(const std::string& path) {
    refuseEmbeddedNul(path);
    if (path.empty()) return false;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return S_ISREG(info.st_mode);
    if (errno == ENOENT || errno == ENOTDIR) return false;
    throw Failure(failure::kFileIo, "Cannot examine " + path + ": " + systemReason());
}

bool executableFileExists(const std::string& path) {
    return regularFileExists(path) && ::access(path.c_str(), X_OK) == 0;
}

void deleteFile(const std::string& path) {
    refuseEmbeddedNul(path);
    if (::unlink(path.c_str()) != 0)
        throw Failure(failure::kFileIo, "Cannot delete " + path + ": " + systemReason());
}

std::string existingPathOrEmpty(const std::string& path) {
    if (path.empty()) return {};
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path), error) ? path : std::string();
}

}  // namespace bm
