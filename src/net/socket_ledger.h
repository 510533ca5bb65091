#pragma once

#include <map>
#include <optional>

namespace bm {

class FetchStates;

// Which fetch each open socket last carried a request for, so that the close
// of a connection is reported to that fetch while it is under way, and to
// nobody after it has ended (a kept-alive connection closed later, or by the
// transfer going away, belongs to no fetch any more).
class SocketLedger {
public:
    void opened(int fd, FetchStates* fetch);
    // A request of fetch is about to go out on the connection whose local
    // port is localPort (libcurl names the connection no other way here).
    // Returns whether the connection is fresh (no request went out on it),
    // nothing when no socket of this ledger has that port.
    std::optional<bool> requestOn(int localPort, FetchStates* fetch);
    void closed(int fd);
    // The fetch has ended; its sockets report to nobody.
    void forget(const FetchStates* fetch);

private:
    struct Socket {
        FetchStates* fetch = nullptr;
        bool connected = false;
    };
    Socket* onLocalPort(int localPort);

    std::map<int, Socket> m_sockets;
};

}  // namespace bm
