#pragma once

namespace bm {
struct CommandLine;
}

// The parts of the program that need more than Qt's core, each in a library
// of its own that the program loads when it is asked for it: the unattended
// cycle without a window (QtGui without a display, for the EPUB road's images
// and cover), the window (Qt Widgets; also the unattended cycle on a display), the book commands
// ("--article --epub": QtGui for the cover; "--deliver": the keyring) and the commands that fetch
// (libcurl). The page commands that read files and the set-up commands load none of them, so each
// of their runs starts quickly.
extern "C" {
// One unattended cycle; returns the exit status.
int bm_runUnattended(const char* programName, bool verbose);
// The window; returns the exit status.
int bm_runWindow(const char* programName, bool verbose);
// One unattended cycle in the window, minimized; returns the exit status, or
// kNoXDisplay, before anything is read or shown, when no X server answers.
int bm_runUnattendedWindow(const char* programName, bool verbose);
// "--deliver", or "--article FILE --epub BOOK"; returns the exit status.
int bm_runBookCommand(const bm::CommandLine* line);
// "--links", "--article" or "--compare" of an address, or "--test-site";
// returns the exit status.
int bm_runFetchCommand(const bm::CommandLine* line);
}

namespace bm {

inline constexpr const char* kUnattendedLibrary = "libbrindlemark-cycle.so";
inline constexpr const char* kWindowLibrary = "libbrindlemark-window.so";
inline constexpr const char* kBookCommandsLibrary = "libbrindlemark-book.so";
inline constexpr const char* kFetchCommandsLibrary = "libbrindlemark-fetch.so";
inline constexpr const char* kUnattendedEntry = "bm_runUnattended";
inline constexpr const char* kWindowEntry = "bm_runWindow";
inline constexpr const char* kUnattendedWindowEntry = "bm_runUnattendedWindow";
// Not an exit status: the unattended window found no X server to show on.
inline constexpr int kNoXDisplay = -1;
inline constexpr const char* kBookCommandEntry = "bm_runBookCommand";
inline constexpr const char* kFetchCommandEntry = "bm_runFetchCommand";

}  // namespace bm
