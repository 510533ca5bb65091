#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

namespace bm::test {

// Runs the event loop until done holds, at most timeoutMs.
template <class Condition>
bool waitFor(Condition done, int timeoutMs = 30'000) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

}  // namespace bm::test
