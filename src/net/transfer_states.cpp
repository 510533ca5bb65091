#include "net/transfer_states.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <utility>

#include "net/transfer.h"

namespace bm {

void TransferStates::beginFetch() {
    ++m_fetch;
    m_underWay = true;
    m_last = 0;
    m_pendingCloses = 0;
    m_queue.clear();
}

void TransferStates::endFetch() {
    m_underWay = false;
    m_pendingCloses = 0;
}

void TransferStates::resolverStarted() {
    push(Transfer::LookingUp);
}

void TransferStates::socketOpened(int fd) {
    m_sockets[fd] = Socket{m_fetch, false};
    // Further sockets of the same connect (another address family tried
    // alongside) are part of the same attempt.
    if (m_last != Transfer::Connecting) {
        push(Transfer::HostFound);
        push(Transfer::Connecting);
    }
}

void TransferStates::requestStarting(int localPort) {
    bool fresh = false;
    if (Socket* socket = socketOnLocalPort(localPort)) {
        fresh = !socket->connected;
        socket->connected = true;
        socket->fetch = m_fetch;
    } else {
        fresh = m_last == Transfer::Connecting;
    }
    if (fresh) push(Transfer::Connected);
    push(Transfer::Sending);
}

void TransferStates::requestSent() {
    if (m_last == Transfer::Sending) push(Transfer::RequestSent);
}

void TransferStates::responseStarted() {
    if (m_last == Transfer::RequestSent) push(Transfer::Receiving);
}

void TransferStates::socketClosed(int fd) {
    auto found = m_sockets.find(fd);
    if (found == m_sockets.end()) return;
    const Socket socket = found->second;
    m_sockets.erase(found);
    // A socket that never connected (refused, or the losing address family)
    // was never a connection to disconnect.
    if (m_underWay && socket.connected && socket.fetch == m_fetch) ++m_pendingCloses;
}

void TransferStates::finished(bool ok) {
    if (ok) {
        // The socket closes inside libcurl before the finished transfer is
        // reported, but the response was complete before the close.
        m_queue.push_back(Transfer::ResponseReceived);
        m_last = Transfer::ResponseReceived;
        push(Transfer::Complete);
    } else {
        push(Transfer::Error);
    }
}

std::vector<int> TransferStates::take() {
    return std::exchange(m_queue, {});
}

void TransferStates::push(int state) {
    if (!m_underWay) return;
    flushCloses();
    m_queue.push_back(state);
    m_last = state;
}

void TransferStates::flushCloses() {
    for (; m_pendingCloses > 0; --m_pendingCloses) {
        m_queue.push_back(Transfer::Disconnecting);
        m_queue.push_back(Transfer::Disconnected);
    }
}

TransferStates::Socket* TransferStates::socketOnLocalPort(int localPort) {
    for (auto& [fd, socket] : m_sockets) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
        int port = -1;
        if (address.ss_family == AF_INET)
            port = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
        else if (address.ss_family == AF_INET6)
            port = ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
        if (port == localPort) return &socket;
    }
    return nullptr;
}

}  // namespace bm
