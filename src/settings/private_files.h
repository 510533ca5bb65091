#pragma once

#include <string>

namespace bm {

// The data folder holds the proxy password (options.dat) and what the user
// reads: its files are the owner's alone, whatever the umask.

// Makes the file at path readable and writable by its owner only (0600).
// False when the mode cannot be set (a file system without owners' modes).
bool makeOwnerOnly(const std::string& path);

// Creates folder, readable by its owner only (0700), when it is not there;
// missing folders above it get the usual modes. An existing folder keeps its
// modes. False when the folder is not there afterwards.
bool createPrivateFolder(const std::string& folder);

}  // namespace bm
