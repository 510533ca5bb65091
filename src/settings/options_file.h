#pragma once

#include <string>
#include <vector>

#include "settings/options.h"
#include "settings/value_reader.h"  // the failure numbers of a load
#include "text/failure.h"

namespace bm {

inline constexpr const char* kOptionsFileName = "options.dat";

// Writes the eleven stored fields of options (all but signature) to path,
// whole or not at all (the old file stays as it was on any failure).
// Throws Failure:
//  - failure::kRefused when a field holds a double quote or a line break,
//    which the layout cannot carry; the description names the field and
//    nothing is written;
//  - failure::kFileIo when the file cannot be written, with the reason.
// The description is the whole text of the message the window shows.
void saveOptions(const Options& options, const std::string& path);

// The text saveOptions writes: one line per stored field, each ended by
// CR LF. Throws Failure kRefused as saveOptions does.
std::string formatOptions(const Options& options);

struct OptionsLoad {
    bool found = false;  // false: no ordinary file at path, nothing was read
    // One failure per read, then per placing, that failed, for the
    // start-up error report.
    std::vector<Failure> failures;
};

// Restores the stored fields of options from path. All eleven values are read
// before any field changes; a read past the end of the file gives an empty
// text or 0; a check line that is not a whole number 0..2 is reported and
// keeps its field. A file that exists but cannot be read is reported and
// leaves every field as it was.
OptionsLoad loadOptions(Options& options, const std::string& path);

// What loadOptions does with the bytes of the file: restores the stored
// fields of options from them and returns the failures of the reads and
// placings.
std::vector<Failure> parseOptions(std::string bytes, Options& options);

}  // namespace bm
