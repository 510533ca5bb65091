#pragma once

#include <string>

namespace bm {

// Whether an ordinary file (not a folder) is at path. A path that cannot be
// examined for another reason than its absence throws Failure.
bool regularFileExists(const std::string& path);

// Deletes the file at path; throws Failure when it cannot.
void deleteFile(const std::string& path);

}  // namespace bm
