/*
 * Tells whether a package path names an EPUB file.
 */
#include "engine/build_phase.h"

#include "text/ascii.h"

namespace bm {

bool isEpubPath(const std::string& packagePath) {
    constexpr std::string_view kExtension = ".epub";
    // Compares the last five characters ignoring case, so "Book.EPUB" matches, and a shorter path
    // is false.
    return packagePath.size() >= kExtension.size() &&
           ascii::startsWithIgnoringCase(
               std::string_view(packagePath).substr(packagePath.size() - kExtension.size()),
               kExtension);
}

}  // namespace bm
