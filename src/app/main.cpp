#include <QApplication>
#include <iostream>

#include "command_line.h"
#include "converter/converter_driver.h"
#include "deliver_command.h"
#include "engine/clock.h"
#include "epub/epub_builder.h"
#include "net/curl_transfer.h"
#include "page_commands.h"
#include "platform/x11/x11_desktop.h"
#include "settings/data_folder.h"
#include "settings/options_file.h"
#include "setup_commands.h"
#include "stop_signals.h"
#include "transfer_setup.h"
#include "ui/program.h"
#include "ui/qt_dialog_services.h"

namespace {

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// An unattended run whose stored output is an EPUB needs no display: the
// window is never seen, and no converter is driven.
bool storedOutputIsEpub() {
    bm::Options options;
    try {
        if (!bm::loadOptions(options, bm::dataFile(bm::kOptionsFileName)).found) return false;
    } catch (const bm::Failure&) {
        return false;
    }
    return bm::isEpubPath(options.outputFolder + options.outputName);
}

// The window, or one unattended cycle in it.
int runProgram(char* programName, const bm::StartMode& mode) {
    // Qt aborts without a display; an unattended run should say why it ended.
    if (!hasDisplay()) {
        if (!mode.unattended || !storedOutputIsEpub()) {
            std::cerr << "brindlemark: no display: set DISPLAY to an X display; the converter "
                         "is driven through its window.\n";
            return bm::kExitFailed;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The command line is read already: Qt gets none of it to act on.
    int argc = 1;
    char* argv[] = {programName, nullptr};
    QApplication application(argc, argv);
    bm::CurlTransfer transfer;
    bm::QtDialogServices dialogs;
    bm::SystemClock clock;
    bm::X11Desktop desktop;
    bm::ConverterDriver converter(desktop, clock);
    bm::EpubBuilder epub(clock, transfer);
    const auto harvestSettings = [&](const bm::HarvestSettings& settings) {
        bm::applyHarvestSettings(transfer, settings);
    };
    bm::ProgramParts parts{transfer, dialogs,         clock,   converter,
                           &epub,    harvestSettings, nullptr, bm::curlMailSenders()};
    bm::Program program(parts);
    bm::StopSignals stopSignals;
    QObject::connect(&stopSignals, &bm::StopSignals::received, &program, [&program](int signal) {
        program.stopBySignal(bm::StopSignals::signalName(signal));
    });
    return program.run(mode);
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
        case bm::Command::Unattended:
            return runProgram(argv[0],
                              {line.command == bm::Command::Unattended, line.has("verbose")});
        case bm::Command::Links:
        case bm::Command::Article:
        case bm::Command::Compare:
            return bm::runPageCommand(line);
        case bm::Command::Deliver:
            return bm::runDeliverCommand(line);
        case bm::Command::Set:
        case bm::Command::AddSite:
        case bm::Command::RemoveSite:
        case bm::Command::Queue:
        case bm::Command::Unqueue:
        case bm::Command::ListSites:
            return bm::runSetupCommand(line);
    }
    return bm::kExitUsage;
}
