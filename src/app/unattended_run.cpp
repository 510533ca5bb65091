// The unattended cycle's part of the program, loaded for "/auto" where no X
// server answers or with "--headless" (on a display the window's module runs
// it): a QGuiApplication on Qt's offscreen platform, so the EPUB road can draw
// and scale pictures, and no display plugin is ever loaded; the converter
// road reaches the X display through Xlib itself.
#include <QGuiApplication>

#include "app/desktop_entry.h"
#include "app/desktop_parts.h"

extern "C" int bm_runUnattended(const char* programName, bool verbose) {
    // Named on Qt's command line, not in the environment: the converter the
    // cycle starts inherits the environment, and on the offscreen platform
    // its window would never reach the X display.
    char platformOption[] = "-platform";
    char platform[] = "offscreen";
    int argc = 3;
    char* argv[] = {const_cast<char*>(programName), platformOption, platform, nullptr};
    QGuiApplication application(argc, argv);
    bm::DesktopParts parts;
    bm::Controller controller(parts.controllerParts());
    parts.connectStopSignals(controller);
    return bm::runController(controller, {true, verbose});
}
