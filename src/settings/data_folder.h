#pragma once

#include <string>

namespace bm {

// The folder of the program's files, without a trailing "/": $BRINDLEMARK_HOME
// when set and not empty, else the folder of the running executable.
std::string dataFolder();

// dataFolder() + "/" + name.
std::string dataFile(const std::string& name);

}  // namespace bm
