/*
 * Tracks each socket libcurl opens, by descriptor, with the fetch it last carried a request for
 * and whether a request has gone out on it. opened() registers a socket, requestOn() finds it by
 * local port and moves it to the requesting fetch, and closed() drops it and tells that fetch of
 * the close. forget() must come before a FetchStates goes away, or closed() would call into it.
 */
#include "net/socket_ledger.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include "net/transfer_states.h"

namespace bm {

void SocketLedger::opened(int fd, FetchStates* fetch) {
    // A descriptor number the system hands out again replaces the old record, and a new socket
    // always starts unconnected.
    m_sockets[fd] = Socket{fetch, false};
}

std::optional<bool> SocketLedger::requestOn(int localPort, FetchStates* fetch) {
    Socket* socket = onLocalPort(localPort);
    if (!socket) return std::nullopt;
    // The first request on a socket gives true, and later ones on a reused connection give false;
    // the socket then reports to the fetch of its latest request.
    const bool fresh = !socket->connected;
    socket->connected = true;
    socket->fetch = fetch;
    return fresh;
}

void SocketLedger::closed(int fd) {
    const auto found = m_sockets.find(fd);
    if (found == m_sockets.end()) return;
    // Copied before the erase, which ends the entry the iterator points at.
    const Socket socket = found->second;
    m_sockets.erase(found);
    // A socket that never connected (refused, or the losing address family)
    // was never a connection to disconnect.
    if (socket.connected && socket.fetch) socket.fetch->connectionClosed();
}

void SocketLedger::forget(const FetchStates* fetch) {
    // Only the pointers are cleared; the entries stay until their sockets close.
    for (auto& [fd, socket] : m_sockets)
        if (socket.fetch == fetch) socket.fetch = nullptr;
}

SocketLedger::Socket* SocketLedger::onLocalPort(int localPort) {
    for (auto& [fd, socket] : m_sockets) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        // A socket whose local address cannot be read is skipped; one of any other family keeps
        // port -1 and matches no real port.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
        int port = -1;
        if (address.ss_family == AF_INET)
            port = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
        else if (address.ss_family == AF_INET6)
            port = ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
        // The first match in descriptor order is taken.
        if (port == localPort) return &socket;
    }
    return nullptr;
}

}  // namespace bm
