#pragma once

#include <memory>

#include "app/controller.h"
#include "app/start_mode.h"

namespace bm {

// The real parts of a run with the build phase (the window's or an
// unattended one): the web transfer, the clock, the converter road on the
// X display and the EPUB road, and the stop signals. One at a time.
class DesktopParts {
public:
    DesktopParts();
    ~DesktopParts();
    DesktopParts(const DesktopParts&) = delete;
    DesktopParts& operator=(const DesktopParts&) = delete;

    ControllerParts controllerParts();
    // SIGTERM and the like stop the controller's cycle as Stop would.
    void connectStopSignals(Controller& controller);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

// Runs the controller as started in mode until the program ends; returns
// the exit status.
int runController(Controller& controller, StartMode mode);

}  // namespace bm
