#include <QApplication>
#include <iostream>
#include <memory>

#include "converter/converter_driver.h"
#include "engine/clock.h"
#include "net/curl_transfer.h"
#include "page_commands.h"
#include "platform/x11/x11_desktop.h"
#include "settings/data_folder.h"
#include "ui/command_line.h"
#include "ui/program.h"
#include "ui/qt_dialog_services.h"

int main(int argc, char** argv) {
    // --help and --version need no display.
    if (const auto answer = bm::commandLineAnswer(argc, argv)) {
        std::cout << *answer << std::flush;
        return 0;
    }
    if (const auto status = bm::runPageCommand(argc, argv)) return *status;

    // Qt aborts without a display; an unattended run should say why it ended.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::cerr << "brindlemark: no display: set DISPLAY to an X display; the converter is "
                     "driven through its window.\n";
        return 1;
    }

    QApplication application(argc, argv);
    bm::CurlTransfer transfer;
    bm::QtDialogServices dialogs;
    bm::SystemClock clock;
    bm::X11Desktop desktop;
    const auto makeBuilder = [&](bm::Desk& desk) -> std::unique_ptr<bm::BuildPhase> {
        return std::make_unique<bm::ConverterDriver>(desk, desktop, clock, bm::dataFolder());
    };
    bm::Program program({transfer, dialogs, clock, makeBuilder});
    return program.run(bm::argumentText(QCoreApplication::arguments()));
}
