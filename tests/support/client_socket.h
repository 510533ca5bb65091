#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace bm::test {

// One accepted connection of a test server. Every wait also watches the server's
// stop signal, so no connection can keep the server from shutting down.
class ClientSocket {
public:
    enum class HeadResult { Complete, NotHttp, Closed };

    // Takes ownership of fd (made non-blocking); stopFd becomes readable on stop.
    ClientSocket(int fd, int stopFd);
    ~ClientSocket();
    ClientSocket(const ClientSocket&) = delete;
    ClientSocket& operator=(const ClientSocket&) = delete;

    // Reads up to the blank line ending a request head into head. Bytes after it stay
    // buffered for the next call, so pipelined and keep-alive requests both work.
    HeadResult readRequestHead(std::string& head);
    // False once the peer is gone or the server stops.
    bool send(std::string_view data);
    // Returns when the peer closes or the server stops; whatever arrives is dropped.
    void waitForCloseOrStop();
    // Waits until the peer's system has acknowledged every byte sent (so
    // they sit in its receive buffer whatever the peer's program does), then
    // closes with SO_LINGER {1, 0}: the peer gets a TCP reset instead of a
    // FIN, after the data. Closing with unacknowledged data would drop it.
    void resetAndClose();
    // Waits for duration; false when the server stops first.
    bool pause(std::chrono::milliseconds duration);

private:
    // Waits for events on the socket; false when the stop signal came first.
    bool waitFor(short events);
    // Waits until nothing sent is unacknowledged, at most a bounded time.
    void waitUntilAcknowledged();
    bool looksLikeHttp() const;

    int m_fd;
    int m_stopFd;
    std::string m_buffer;
};

// A socket listening on 127.0.0.1 and a free port, which it stores in port.
int listenOnLoopback(int& port);
// A loopback port nothing listens on (bound once, then released).
int unusedLoopbackPort();
// Whether ip (IPv4) is an address of this machine a server may listen on:
// one a network namespace of the test added (see tests/net/with_addresses.sh).
bool isLocalAddress(const char* ip);

}  // namespace bm::test
