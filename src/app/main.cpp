#include <dlfcn.h>
#include <unistd.h>

#include <QStringList>
#include <filesystem>
#include <iostream>

#include "app/desktop_entry.h"
#include "command_line.h"
#include "page_commands.h"
#include "settings/data_folder.h"
#include "settings/options_file.h"
#include "settings/output_path.h"
#include "settings/private_files.h"
#include "setup_commands.h"
#include "stop_signals.h"

namespace {

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Whether the stored output asks for an EPUB, which needs no display: no
// converter is driven.
bool storedOutputIsEpub() {
    bm::Options options;
    try {
        if (!bm::loadOptions(options, bm::dataFile(bm::kOptionsFileName)).found) return false;
    } catch (const bm::Failure&) {
        return false;
    }
    const std::string output =
        options.outputFile.empty() ? options.outputFolder + options.outputName : options.outputFile;
    return bm::isEpubPath(output);
}

// Under cron there is no runtime folder; Qt would complain on standard
// error every morning. The data folder's own one (the user's alone) serves.
void provideRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const std::string folder = bm::dataFolder() + "/runtime";
    // A folder that cannot be made (a home that does not exist) is no
    // runtime folder: Qt then picks its own and says so.
    try {
        if (!bm::createPrivateFolder(bm::dataFolder()) || !bm::createPrivateFolder(folder)) return;
    } catch (const bm::Failure&) {
        return;
    }
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(folder));
}

std::string programFolder() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : exe.parent_path().string();
}

// Beside the program in a build folder; in the library folder of an install.
void* loadEntry(const char* library, const char* entry) {
    const std::string folder = programFolder();
    std::string reason;
    for (const std::string& path :
         {folder + "/" + library, folder + "/" BM_LIBRARY_FROM_PROGRAM "/" + library}) {
        if (::access(path.c_str(), R_OK) != 0) continue;
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            reason = ::dlerror();
            continue;
        }
        if (void* symbol = ::dlsym(handle, entry)) return symbol;
        reason = ::dlerror();
    }
    std::cerr << "brindlemark: cannot load " << library
              << (reason.empty() ? std::string(": it is not installed") : ": " + reason) << "\n";
    return nullptr;
}

using DesktopEntry = int (*)(const char*, bool);

int runWindow(const char* programName, bool verbose) {
    // Qt aborts without a display.
    if (!hasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::cerr << "brindlemark: no display: set DISPLAY to an X display to open the window.\n";
        return bm::kExitFailed;
    }
    provideRuntimeFolder();
    auto entry = reinterpret_cast<DesktopEntry>(loadEntry(bm::kWindowLibrary, bm::kWindowEntry));
    return entry ? entry(programName, verbose) : bm::kExitFailed;
}

// On an X display the run shows its window, minimized, where the user can
// watch, stop or close it; the window's module says when no X server
// answers, and the run then goes on without a window.
int runUnattendedWindow(const char* programName, bool verbose) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return bm::kNoXDisplay;
    provideRuntimeFolder();
    auto entry =
        reinterpret_cast<DesktopEntry>(loadEntry(bm::kWindowLibrary, bm::kUnattendedWindowEntry));
    return entry ? entry(programName, verbose) : bm::kExitFailed;
}

int runUnattended(const char* programName, bool verbose, bool headless) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool platformGiven = !platform.isEmpty();
    // A platform named other than X's (offscreen, in tests) asks for no window.
    if (!headless && (!platformGiven || platform.startsWith("xcb"))) {
        const int status = runUnattendedWindow(programName, verbose);
        if (status != bm::kNoXDisplay) return status;
    }
    // The converter is driven through its window: it needs a display.
    if (!hasDisplay() && !platformGiven && !storedOutputIsEpub()) {
        std::cerr << "brindlemark: no display: set DISPLAY to an X display; the converter "
                     "is driven through its window.\n";
        return bm::kExitFailed;
    }
    provideRuntimeFolder();
    auto entry =
        reinterpret_cast<DesktopEntry>(loadEntry(bm::kUnattendedLibrary, bm::kUnattendedEntry));
    return entry ? entry(programName, verbose) : bm::kExitFailed;
}

using CommandEntry = int (*)(const bm::CommandLine*);

int runLoadedCommand(const char* library, const char* entryName, const bm::CommandLine& line) {
    auto entry = reinterpret_cast<CommandEntry>(loadEntry(library, entryName));
    return entry ? entry(&line) : bm::kExitFailed;
}

int runBookCommand(const bm::CommandLine& line) {
    // The book's cover is drawn with QtGui, which wants a runtime folder too.
    provideRuntimeFolder();
    return runLoadedCommand(bm::kBookCommandsLibrary, bm::kBookCommandEntry, line);
}

int runFetchCommand(const bm::CommandLine& line) {
    return runLoadedCommand(bm::kFetchCommandsLibrary, bm::kFetchCommandEntry, line);
}

// A page command that reads files runs here; one that fetches loads libcurl.
int dispatchPageCommand(const bm::CommandLine& line) {
    if (line.has("epub")) return runBookCommand(line);
    if (bm::pageCommandFetches(line)) return runFetchCommand(line);
    return bm::runPageCommand(line);
}

QStringList argumentList(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    bm::StopSignals::ignoreWriteSignals();
    const bm::CommandLineParse parse = bm::parseCommandLine(argumentList(argc, argv));
    if (!parse.line) {
        std::cerr << "brindlemark: " << parse.error << "\n"
                  << bm::usageText() << "Try brindlemark --help for more.\n";
        return bm::kExitUsage;
    }
    const bm::CommandLine& line = *parse.line;
    switch (line.command) {
        case bm::Command::Help:
            std::cout << bm::helpText() << std::flush;
            return bm::kExitDone;
        case bm::Command::Version:
            std::cout << bm::versionLine() << std::flush;
            return bm::kExitDone;
        case bm::Command::Window:
            return runWindow(argv[0], line.has("verbose"));
        case bm::Command::Unattended:
            return runUnattended(argv[0], line.has("verbose"), line.has("headless"));
        case bm::Command::Article:
        case bm::Command::Links:
        case bm::Command::Compare:
            return dispatchPageCommand(line);
        case bm::Command::TestSite:
        case bm::Command::Discover:
            return runFetchCommand(line);
        case bm::Command::Deliver:
            return runBookCommand(line);
        case bm::Command::Set:
        case bm::Command::Show:
        case bm::Command::AddSite:
        case bm::Command::RemoveSite:
        case bm::Command::Queue:
        case bm::Command::Unqueue:
        case bm::Command::ListSites:
        case bm::Command::ImportOpml:
        case bm::Command::ExportOpml:
            return bm::runSetupCommand(line);
    }
    return bm::kExitUsage;
}
