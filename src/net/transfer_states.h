#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace bm {

// Turns libcurl's hooks into the numbered transfer states, in fetch order.
// The hooks run inside curl_multi_perform; the states are queued here and
// handed out afterwards, so no outside handler ever runs inside libcurl.
//
// Closes are reported only for connections this fetch has used. The close
// of a connection kept alive from an earlier fetch (found dead when the
// cache is pruned, or closed when the transfer object goes) stays silent:
// that fetch has already reported Complete, and its states would otherwise
// land in the middle of the fetch that follows.
class TransferStates {
public:
    void beginFetch();
    void endFetch();
    bool underWay() const { return m_underWay; }

    void resolverStarted();
    void socketOpened(int fd);
    // Connection ready (new or reused), request about to be written. The
    // local port names the socket, since libcurl does not hand it over here.
    void requestStarting(int localPort);
    void requestSent();
    void responseStarted();
    void socketClosed(int fd);
    void finished(bool ok);

    // The states queued since the last call, oldest first.
    std::vector<int> take();

private:
    struct Socket {
        std::uint64_t fetch = 0;
        bool connected = false;
    };

    void push(int state);
    void flushCloses();
    Socket* socketOnLocalPort(int localPort);

    std::map<int, Socket> m_sockets;
    std::uint64_t m_fetch = 0;
    bool m_underWay = false;
    int m_last = 0;
    int m_pendingCloses = 0;
    std::vector<int> m_queue;
};

}  // namespace bm
