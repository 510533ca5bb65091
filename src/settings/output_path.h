#pragma once

#include <string>

namespace bm {

// The Output File split where its last "/" stands: the folder keeps that
// "/" (as options.dat's line 10 does), the name is what follows it.
struct OutputPathParts {
    std::string folder;
    std::string name;
    friend bool operator==(const OutputPathParts&, const OutputPathParts&) = default;
};

OutputPathParts splitOutputPath(const std::string& path);

// Whether the package path asks for an EPUB (".epub", any letter case).
bool isEpubPath(const std::string& packagePath);

}  // namespace bm
