#pragma once

#include <string>

namespace bm {

// The path itself when a file or folder exists there, else an empty text.
// Paths here have no short form; the result names the same file or folder.
std::string existingPathOrEmpty(const std::string& path);

}  // namespace bm
