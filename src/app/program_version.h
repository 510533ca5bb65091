#pragma once

#include <string>

namespace bm {

// The application title: message box captions and the normal-state caption.
inline constexpr const char* kApplicationTitle = "Brindlemark";
// The short name, shown in the caption while the window is minimized.
inline constexpr const char* kShortName = "ZARN";

struct ProgramVersion {
    int majorNumber = 0;
    int minorNumber = 0;
    int revision = 0;
};

// The version this program was built as (the project version of the build).
ProgramVersion programVersion();

// "1.2", or "1.2.3" when the revision is above 0.
std::string versionText(const ProgramVersion& version);

// "Brindlemark 1.2" in the normal state, "ZARN 1.2" while minimized.
std::string windowCaption(bool minimized, const ProgramVersion& version);

// The legal notice of the version information, shown in the About box.
std::string legalNotice();

}  // namespace bm
