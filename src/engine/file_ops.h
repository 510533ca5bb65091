#pragma once

#include <string>

namespace bm {

// The reason the last system call failed, in words (from errno).
std::string systemReason();

// Whether an ordinary file (not a folder) is at path. A path that cannot be
// examined for another reason than its absence throws Failure.
bool regularFileExists(const std::string& path);

// Whether an ordinary file that this user may run is at path. Throws like
// regularFileExists.
bool executableFileExists(const std::string& path);

// Deletes the file at path; throws Failure when it cannot.
void deleteFile(const std::string& path);

// Whether a folder (not a file) is at path; false when nothing is there.
bool folderExists(const std::string& path);

// The path a new book takes instead of wanted, so that no earlier book is
// replaced: wanted itself when nothing is there, else the first free one of
// "-2", "-3", ... put before the file's extension ("news13-2.epub").
// Throws Failure when no free name is found.
std::string freeBookPath(const std::string& wanted);

// Moves the file at from onto to, replacing what is there in one step.
// Throws Failure naming both when it cannot.
void replaceFile(const std::string& from, const std::string& to);

// The path itself when a file or folder exists there, else an empty text.
// Paths here have no short form; the result names the same file or folder.
std::string existingPathOrEmpty(const std::string& path);

}  // namespace bm
