#pragma once

#include <string>

namespace bm {

// How a copy of the book into the reader's folder went, in one line.
struct ReaderCopy {
    // False: the folder is not there (the reader is not plugged in); the
    // folder was not made and nothing was copied.
    bool copied = false;
    std::string path;  // the copy, when copied
    std::string line;
};

// Copies the book into folder (the CopyTo setting) when the folder exists:
// written to a temporary name in that folder, flushed to the device (fsync),
// then renamed, under the book's own name or, when a book of that name is
// there already, the first free one (freeBookPath), never replacing it. The
// book itself stays where it is. Throws Failure kFileIo in one line when the
// copy cannot be made (a read-only device, a full one); nothing
// half-written is left in folder then.
ReaderCopy copyBookToReader(const std::string& bookPath, const std::string& folder);

}  // namespace bm
