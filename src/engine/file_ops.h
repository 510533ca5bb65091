#pragma once

#include <string>

namespace bm {

// Whether an ordinary file (not a folder) is at path. A path that cannot be
// examined for another reason than its absence throws Failure.
bool regularFileExists(const std::string& path);

// Whether an ordinary file that this user may run is at path. Throws like
// regularFileExists.
bool executableFileExists(const std::string& path);

// Deletes the file at path; throws Failure when it cannot.
void deleteFile(const std::string& path);

// The path itself when a file or folder exists there, else an empty text.
// Paths here have no short form; the result names the same file or folder.
std::string existingPathOrEmpty(const std::string& path);

}  // namespace bm
