#pragma once

#include <map>
#include <string>
#include <vector>

#include "settings/unread_lines.h"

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

// A line of the file that could not be read, and the address of the last
// line before it that could ("" at the top): the file is written in address
// order, and the line goes back after that address's place.
struct AnchoredUnreadLine {
    std::string after;
    UnreadLines unread;
    friend bool operator==(const AnchoredUnreadLine&, const AnchoredUnreadLine&) = default;
};

struct IndexValidatorsFile {
    ValidatorsByAddress validators;
    std::vector<AnchoredUnreadLine> unread;
};

// The file holds one "address TAB etag TAB last-modified" a line; lines of
// another shape are kept aside. Empty without the file; throws Failure
// kFileIo when it exists but cannot be read.
IndexValidatorsFile loadIndexValidators(const std::string& path);
// Writes the file whole or not at all, the unread lines where they stood;
// throws Failure kFileIo.
void saveIndexValidators(const std::string& path, const ValidatorsByAddress& validators,
                         const std::vector<AnchoredUnreadLine>& unread = {});

}  // namespace bm
