/*
 * Opens a nonblocking IPv4 listening socket on the given host and port 0, then reads back the port
 * the kernel chose with getsockname. connected() tries one accept and closes whatever it gets.
 */
#include "support/tcp_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bm::test {

TcpListener::TcpListener(const std::string& host) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    socklen_t size = sizeof address;
    // If bind, listen or getsockname fails, m_port stays 0.
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_fd, 8) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;
    m_port = ntohs(address.sin_port);
}

TcpListener::~TcpListener() {
    ::close(m_fd);
}

bool TcpListener::connected() const {
    // The socket is nonblocking, so accept returns -1 at once when nothing is queued and the check
    // never waits.
    const int fd = ::accept(m_fd, nullptr, nullptr);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

}  // namespace bm::test
