/*
 * Turns stop signals into a Qt signal through a pipe. The constructor opens a non-blocking pipe,
 * and the handler writes the signal number as one byte to its write end. A QSocketNotifier on the
 * read end calls readPipe in the event loop, which emits received for each byte. The write end
 * sits in a global so the handler can reach it.
 */
#include "stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace bm {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe, for the handler.
volatile sig_atomic_t g_writeEnd = -1;

extern "C" void onStopSignal(int signal) {
    // write may change errno, and restoring it leaves the interrupted code's errno intact.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (g_writeEnd >= 0) {
        // A full pipe already holds a stop request; nothing is lost.
        [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
    }
    errno = savedErrno;
}

void setHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

StopSignals::StopSignals() {
    int ends[2];
    // On failure no handler is set, so these signals keep their default action.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    m_readEnd = ends[0];
    g_writeEnd = ends[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_readEnd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &StopSignals::readPipe);
    for (const int signal : kStopSignals) setHandler(signal, &onStopSignal);
}

StopSignals::~StopSignals() {
    // Handlers return to their defaults before the pipe closes, so no handler writes to a closed
    // end.
    for (const int signal : kStopSignals) setHandler(signal, SIG_DFL);
    m_notifier.reset();
    if (g_writeEnd >= 0) ::close(g_writeEnd);
    g_writeEnd = -1;
    if (m_readEnd >= 0) ::close(m_readEnd);
}

void StopSignals::ignoreWriteSignals() {
    setHandler(SIGPIPE, SIG_IGN);
    setHandler(SIGXFSZ, SIG_IGN);
}

std::string StopSignals::signalName(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "signal " + std::to_string(signal);
    }
}

void StopSignals::readPipe() {
    unsigned char byte = 0;
    while (::read(m_readEnd, &byte, 1) == 1) emit received(byte);
}

}  // namespace bm
