#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace bm::bench {

// The real program's "/auto" on the data folder home, in a process of its
// own without a display, its standard output to output (a descriptor).
struct UnattendedProcess {
    pid_t pid = -1;
    std::chrono::steady_clock::time_point started;
};

// How it ended: its exit status (-1 when it did not exit) and its own costs.
struct UnattendedExit {
    int status = -1;
    double seconds = 0;
    double processorSeconds = 0;  // user and system
    double peakMb = 0;
};

// A data folder for one unattended cycle: one site, named name, of the index
// at index and the mask, queued; an EPUB output, books/<name>.epub; and
// brindlemark.ini as given.
void writeUnattendedHome(const std::filesystem::path& home, const std::string& name,
                         const std::string& index, const std::string& mask, const std::string& ini);

UnattendedProcess startUnattended(const std::string& program, const std::filesystem::path& home,
                                  int output);
UnattendedExit waitUnattended(const UnattendedProcess& process);

}  // namespace bm::bench
