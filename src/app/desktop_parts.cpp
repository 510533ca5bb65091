/*
 * Owns the parts that a desktop run wires into its Controller, and runs the controller's event
 * loop. Parts are built once, behind a pointer. Members are constructed in declaration order, so
 * the converter and the EPUB builder, which are built from the desktop, clock and transfer, are
 * declared after them. controllerParts hands out references into Parts, so a DesktopParts must
 * outlive the controller that uses them.
 */
#include "app/desktop_parts.h"

#include <QCoreApplication>

#include "app/deliver_command.h"
#include "app/stop_signals.h"
#include "app/transfer_setup.h"
#include "converter/converter_driver.h"
#include "engine/clock.h"
#include "epub/epub_builder.h"
#include "net/curl_transfer.h"
#include "platform/x11/x11_desktop.h"

namespace bm {

struct DesktopParts::Parts {
    CurlTransfer transfer;
    SystemClock clock;
    X11Desktop desktop;
    ConverterDriver converter{desktop, clock};
    EpubBuilder epub{clock, transfer};
    StopSignals stopSignals;
};

DesktopParts::DesktopParts() : m_parts(std::make_unique<Parts>()) {}

DesktopParts::~DesktopParts() = default;

ControllerParts DesktopParts::controllerParts() {
    CurlTransfer& transfer = m_parts->transfer;
    return {
        transfer,
        m_parts->clock,
        m_parts->converter,
        &m_parts->epub,
        [&transfer](const HarvestSettings& settings) { applyHarvestSettings(transfer, settings); },
        nullptr,
        curlMailSenders()};
}

void DesktopParts::connectStopSignals(Controller& controller) {
    QObject::connect(
        &m_parts->stopSignals, &StopSignals::received, &controller,
        [&controller](int signal) { controller.stopBySignal(StopSignals::signalName(signal)); });
}

int runController(Controller& controller, StartMode mode) {
    // Refusing to start, or ending during start-up, returns without entering the event loop.
    if (!controller.startUp(mode) || controller.ended()) return controller.exitStatus();
    const int status = QCoreApplication::exec();
    // Once the loop returns, the status of an ended controller wins over the loop's own.
    return controller.ended() ? controller.exitStatus() : status;
}

}  // namespace bm
