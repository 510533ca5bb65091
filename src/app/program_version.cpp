/*
 * Builds the version and caption texts from the build's version numbers; programVersion supplies
 * the numbers the other functions format.
 */
#include "program_version.h"

namespace bm {

ProgramVersion programVersion() {
    return {BM_VERSION_MAJOR, BM_VERSION_MINOR, BM_VERSION_PATCH};
}

std::string versionText(const ProgramVersion& version) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "." + to_string().
    std::string text = std::to_string(version.majorNumber);
    text += '.';
    text += std::to_string(version.minorNumber);
    // A zero revision is left out: {1, 2, 0} gives "1.2", {1, 2, 3} gives "1.2.3".
    if (version.revision > 0) {
        text += '.';
        text += std::to_string(version.revision);
    }
    return text;
}

std::string windowCaption(bool minimized, const ProgramVersion& version) {
    // The minimized state puts kShortName in place of the title.
    return std::string(minimized ? kShortName : kApplicationTitle) + " " + versionText(version);
}

std::string legalNotice() {
    return "Provided as is, without warranty of any kind. Use it at your own risk.";
}

}  // namespace bm
