// The window's part of the program, loaded only when the window is asked
// for: QApplication, the controller with the real parts, and the views.
#include <QApplication>

#include "app/desktop_entry.h"
#include "app/desktop_parts.h"
#include "net/smtp_keyring.h"
#include "ui/main_window.h"
#include "ui/qt_dialog_services.h"

extern "C" int bm_runWindow(const char* programName, bool verbose) {
    int argc = 1;
    char* argv[] = {const_cast<char*>(programName), nullptr};
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindlemark"));
    QApplication::setDesktopFileName(QStringLiteral("brindlemark"));
    bm::DesktopParts parts;
    bm::QtDialogServices dialogs;
    // Only the window stores the mail password; the runs without one read it.
    bm::SmtpKeyring keyring;
    bm::ControllerParts controllerParts = parts.controllerParts();
    controllerParts.keyring = &keyring;
    bm::Controller controller(std::move(controllerParts));
    parts.connectStopSignals(controller);
    // The window is made once the single instance is settled; a start-up
    // message before it has no window to stand over.
    bm::WindowMessages earlyMessages(dialogs, nullptr);
    controller.setMessages(&earlyMessages);
    if (!controller.startUp({false, verbose}) || controller.ended()) return controller.exitStatus();
    bm::MainWindow window(controller, dialogs);
    controller.setMessages(&window.messages());
    window.show();
    const int status = QApplication::exec();
    controller.setMessages(nullptr);
    return controller.ended() ? controller.exitStatus() : status;
}
