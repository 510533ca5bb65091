/*
 * Wraps POSIX file calls for the engine. Each call that takes a path first refuses one holding a
 * NUL. A failed system call becomes a Failure whose text ends with the strerror reason for errno.
 * regularFileExists treats "nothing there" as false and throws on any other error, while
 * folderExists and existingPathOrEmpty only answer false or empty. freeBookPath finds a name that
 * no file, folder or link holds yet.
 */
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

// A C string ends at its first NUL, so the system would act on a shorter path than the one given.
void refuseEmbeddedNul(const std::string& path) {
    if (path.find('\0') != std::string::npos)
        throw Failure(failure::kInvalidArgument, "Invalid file name: it holds a NUL character");
}

// More books of one name in one folder than anyone keeps by hand.
constexpr int kMostBooksOfOneName = 9999;

}  // namespace

std::string systemReason() {
    // Reads errno as it stands, so it must be called before any other call can change errno.
    return std::strerror(errno);
}

bool regularFileExists(const std::string& path) {
    refuseEmbeddedNul(path);
    if (path.empty()) return false;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return S_ISREG(info.st_mode);
    // ENOENT and ENOTDIR (a part of the path is a file) both mean nothing is there; errors such as
    // EACCES throw instead.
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

bool folderExists(const std::string& path) {
    refuseEmbeddedNul(path);
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string freeBookPath(const std::string& wanted) {
    refuseEmbeddedNul(wanted);
    struct stat info {};
    // lstat rather than stat, so a link whose target is missing still counts as taken.
    if (::lstat(wanted.c_str(), &info) != 0) return wanted;
    const std::size_t slash = wanted.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // For "/books/news13.epub" the stem is "/books/news13", the extension is ".epub" and the first
    // candidate is "/books/news13-2.epub". For "/a.b/news" the dot lies before the name, so the
    // candidate is "/a.b/news-2".
    std::size_t dot = wanted.rfind('.');
    // A leading dot starts a hidden name, not an extension.
    if (dot == std::string::npos || dot <= nameStart) dot = wanted.size();
    const std::string stem = wanted.substr(0, dot);
    const std::string extension = wanted.substr(dot);
    // Tries the numbers 2 through 9999, 9998 names in all.
    for (int number = 2; number <= kMostBooksOfOneName; ++number) {
        const std::string candidate = stem + "-" + std::to_string(number) + extension;
        if (::lstat(candidate.c_str(), &info) != 0) return candidate;
    }
    throw Failure(failure::kFileIo, "No free name for the book beside " + wanted);
}

void replaceFile(const std::string& from, const std::string& to) {
    refuseEmbeddedNul(from);
    refuseEmbeddedNul(to);
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw Failure(failure::kFileIo,
                      "Cannot put " + from + " in the place of " + to + ": " + systemReason());
}

std::string existingPathOrEmpty(const std::string& path) {
    if (path.empty()) return {};
    // The error_code overload turns a path that cannot be checked into an empty result instead of
    // an exception.
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path), error) ? path : std::string();
}

}  // namespace bm
