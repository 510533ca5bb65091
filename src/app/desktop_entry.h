#pragma once

// The two parts of the program that need more of Qt than its core, each in a
// library of its own that the program loads when it is asked for it: the
// unattended cycle (QtGui without a display, for the EPUB road's images and
// cover) and the window (Qt Widgets). The page and set-up commands load
// neither.
extern "C" {
// One unattended cycle; returns the exit status.
int bm_runUnattended(const char* programName, bool verbose);
// The window; returns the exit status.
int bm_runWindow(const char* programName, bool verbose);
}

namespace bm {

inline constexpr const char* kUnattendedLibrary = "libbrindlemark-cycle.so";
inline constexpr const char* kWindowLibrary = "libbrindlemark-window.so";
inline constexpr const char* kUnattendedEntry = "bm_runUnattended";
inline constexpr const char* kWindowEntry = "bm_runWindow";

}  // namespace bm
