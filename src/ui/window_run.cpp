// The window's part of the program, loaded when the window is asked for, and
// for an unattended cycle on a display: QApplication, the controller with
// the real parts, and the views.
#include <QApplication>

#include "app/desktop_entry.h"
#include "app/desktop_parts.h"
#include "net/smtp_keyring.h"
#include "platform/x11/x11_connection.h"
#include "text/failure.h"
#include "ui/main_window.h"
#include "ui/qt_dialog_services.h"

namespace {

// Asked before Qt is: Qt's display plugin aborts the program when the server
// does not answer.
bool xDisplayAnswers(bm::X11Connection& connection) {
    try {
        connection.display();
        return true;
    } catch (const bm::Failure&) {
        return false;
    }
}

int runWindowProgram(const char* programName, bm::StartMode mode) {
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
    std::unique_ptr<bm::MainWindow> window;
    if (mode.unattended) {
        // Made visible, then minimized, before the cycle starts; its messages
        // go to the log, as no one is there to click.
        window = std::make_unique<bm::MainWindow>(controller, dialogs);
        window->showMinimized();
        if (!controller.startUp(mode) || controller.ended()) return controller.exitStatus();
    } else {
        // The window is made once the single instance is settled; a start-up
        // message before it has no window to stand over.
        bm::WindowMessages earlyMessages(dialogs, nullptr);
        controller.setMessages(&earlyMessages);
        const bool started = controller.startUp(mode);
        controller.setMessages(nullptr);
        if (!started || controller.ended()) return controller.exitStatus();
        window = std::make_unique<bm::MainWindow>(controller, dialogs);
        window->show();
    }
    controller.setMessages(&window->messages());
    const int status = QApplication::exec();
    controller.setMessages(nullptr);
    return controller.ended() ? controller.exitStatus() : status;
}

}  // namespace

extern "C" int bm_runWindow(const char* programName, bool verbose) {
    return runWindowProgram(programName, {false, verbose});
}

extern "C" int bm_runUnattendedWindow(const char* programName, bool verbose) {
    // Kept open until Qt has its own connection: a server whose last client
    // leaves resets itself (a bare Xvfb does), and would refuse Qt meanwhile.
    bm::X11Connection probe("");
    if (!xDisplayAnswers(probe)) return bm::kNoXDisplay;
    return runWindowProgram(programName, {true, verbose});
}
