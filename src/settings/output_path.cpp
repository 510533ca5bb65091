/*
 * Splits the typed Output File into folder and name at its last slash, and tells from a package
 * path's ending whether an EPUB is wanted.
 */
#include "settings/output_path.h"

#include <string_view>

#include "text/ascii.h"

namespace bm {

OutputPathParts splitOutputPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // No slash: the folder is empty and the whole path is the name.
    if (slash == std::string::npos) return {{}, path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

bool isEpubPath(const std::string& packagePath) {
    constexpr std::string_view kExtension = ".epub";
    // The size test comes first, so a path shorter than ".epub" is never cut at a negative offset.
    return packagePath.size() >= kExtension.size() &&
           ascii::startsWithIgnoringCase(
               std::string_view(packagePath).substr(packagePath.size() - kExtension.size()),
               kExtension);
}

}  // namespace bm
