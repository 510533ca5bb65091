#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>
#include <string>

namespace bm {

// SIGTERM, SIGINT and SIGHUP (systemd stopping a unit, Ctrl+C, a closed
// terminal) handed to the event loop as received(), so the program can stop
// the way Stop does: the handler itself only writes a byte to a pipe. One
// instance at a time.
class StopSignals final : public QObject {
    Q_OBJECT

public:
    StopSignals();
    ~StopSignals() override;

    // SIGPIPE and SIGXFSZ would end the program silently; ignored, a closed
    // pipe or a file-size limit is an ordinary write error that is reported.
    static void ignoreWriteSignals();

    // "SIGTERM" and the like.
    static std::string signalName(int signal);

signals:
    void received(int signal);

private:
    void readPipe();

    int m_readEnd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace bm
