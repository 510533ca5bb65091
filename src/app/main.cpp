#include <QApplication>
#include <iostream>

#include "converter/converter_driver.h"
#include "engine/clock.h"
#include "epub/epub_builder.h"
#include "net/curl_transfer.h"
#include "page_commands.h"
#include "platform/x11/x11_desktop.h"
#include "settings/data_folder.h"
#include "settings/options_file.h"
#include "stop_signals.h"
#include "transfer_setup.h"
#include "ui/command_line.h"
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
bool unattendedEpub(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (!bm::isAutoRun(bm::argumentText(arguments))) return false;
    bm::Options options;
    try {
        if (!bm::loadOptions(options, bm::dataFile(bm::kOptionsFileName)).found) return false;
    } catch (const bm::Failure&) {
        return false;
    }
    return bm::isEpubPath(options.outputFolder + options.outputName);
}

}  // namespace

int main(int argc, char** argv) {
    bm::StopSignals::ignoreWriteSignals();
    // --help and --version need no display.
    if (const auto answer = bm::commandLineAnswer(argc, argv)) {
        std::cout << *answer << std::flush;
        return 0;
    }
    if (const auto status = bm::runPageCommand(argc, argv)) return *status;

    // Qt aborts without a display; an unattended run should say why it ended.
    if (!hasDisplay()) {
        if (!unattendedEpub(argc, argv)) {
            std::cerr << "brindlemark: no display: set DISPLAY to an X display; the converter "
                         "is driven through its window.\n";
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QApplication application(argc, argv);
    bm::CurlTransfer transfer;
    bm::QtDialogServices dialogs;
    bm::SystemClock clock;
    bm::X11Desktop desktop;
    bm::ConverterDriver converter(desktop, clock);
    bm::EpubBuilder epub(clock);
    const auto harvestSettings = [&](const bm::HarvestSettings& settings) {
        bm::applyHarvestSettings(transfer, settings);
    };
    bm::ProgramParts parts{transfer, dialogs, clock, converter, &epub, harvestSettings};
    bm::Program program(parts);
    bm::StopSignals stopSignals;
    QObject::connect(&stopSignals, &bm::StopSignals::received, &program, [&program](int signal) {
        program.stopBySignal(bm::StopSignals::signalName(signal));
    });
    return program.run(bm::argumentText(QCoreApplication::arguments()));
}
