#pragma once

#include <map>
#include <string>

namespace bm {

inline constexpr const char* kValidatorsFileName = "validators.txt";

// What an index page's server said to tell a later fetch whether the page
// has changed (its ETag and Last-Modified headers).
struct IndexValidators {
    std::string etag;
    std::string lastModified;
    friend bool operator==(const IndexValidators&, const IndexValidators&) = default;
};

using ValidatorsByAddress = std::map<std::string, IndexValidators>;

// The file holds one "address TAB etag TAB last-modified" a line; lines of
// another shape are skipped. Empty without the file; throws Failure kFileIo
// when it exists but cannot be read.
ValidatorsByAddress loadIndexValidators(const std::string& path);
// Writes the file whole or not at all; throws Failure kFileIo.
void saveIndexValidators(const std::string& path, const ValidatorsByAddress& validators);

}  // namespace bm
