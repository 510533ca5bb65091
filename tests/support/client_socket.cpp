/*
 * Implements the test server's connection socket and its loopback helpers. Each ClientSocket owns
 * a non-blocking descriptor, so a read or write that would block returns EAGAIN and falls back to
 * waitFor. waitFor polls the socket together with the stop descriptor and gives the stop priority.
 * readRequestHead collects received bytes in m_buffer and cuts off one head per call, send loops
 * over partial writes, and resetAndClose drains the send queue before aborting the connection.
 */
#include "support/client_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <stdexcept>

namespace bm::test {

namespace {

// Larger heads are refused: a test server has no reason to read megabytes of headers.
constexpr std::size_t headLimit = 64 * 1024;

}  // namespace

ClientSocket::ClientSocket(int fd, int stopFd) : m_fd(fd), m_stopFd(stopFd) {
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
}

ClientSocket::~ClientSocket() {
    // m_fd is -1 after resetAndClose, so the descriptor is closed only once.
    if (m_fd >= 0) close(m_fd);
}

bool ClientSocket::waitFor(short events) {
    pollfd fds[2] = {{m_fd, events, 0}, {m_stopFd, POLLIN, 0}};
    while (poll(fds, 2, -1) < 0) {
        if (errno != EINTR) return false;
    }
    // False when the stop descriptor is readable, even if the socket is ready too; errors and
    // hang-ups on the socket return true and show up at the next recv or send.
    return (fds[1].revents & POLLIN) == 0;
}

bool ClientSocket::looksLikeHttp() const {
    // A request starts with a method token; a TLS ClientHello starts with byte 0x16.
    return m_buffer.empty() || std::isupper(static_cast<unsigned char>(m_buffer[0]));
}

ClientSocket::HeadResult ClientSocket::readRequestHead(std::string& head) {
    char chunk[4096];
    for (;;) {
        const auto end = m_buffer.find("\r\n\r\n");
        if (end != std::string::npos) {
            head = m_buffer.substr(0, end + 4);
            m_buffer.erase(0, end + 4);
            return HeadResult::Complete;
        }
        // Checked before each recv of up to 4096 bytes, so a head of up to 69,632 bytes can still
        // complete.
        if (!looksLikeHttp() || m_buffer.size() > headLimit) return HeadResult::NotHttp;
        const ssize_t received = recv(m_fd, chunk, sizeof chunk, 0);
        if (received > 0) {
            m_buffer.append(chunk, static_cast<std::size_t>(received));
        } else if (received == 0 || (errno != EAGAIN && errno != EINTR) || !waitFor(POLLIN)) {
            return HeadResult::Closed;
        }
    }
}

bool ClientSocket::send(std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE.
        const ssize_t sent = ::send(m_fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            data.remove_prefix(static_cast<std::size_t>(sent));
        } else if ((errno != EAGAIN && errno != EINTR) || !waitFor(POLLOUT)) {
            return false;
        }
    }
    return true;
}

void ClientSocket::waitForCloseOrStop() {
    char chunk[4096];
    while (waitFor(POLLIN)) {
        const ssize_t received = recv(m_fd, chunk, sizeof chunk, 0);
        if (received == 0 || (received < 0 && errno != EAGAIN && errno != EINTR)) return;
    }
}

bool ClientSocket::pause(std::chrono::milliseconds duration) {
    pollfd stop{m_stopFd, POLLIN, 0};
    const auto until = std::chrono::steady_clock::now() + duration;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        // The remaining time is worked out again each round, so an EINTR does not lengthen the
        // pause; less than a millisecond left counts as done.
        if (left.count() <= 0) return true;
        const int ready = poll(&stop, 1, static_cast<int>(left.count()));
        if (ready > 0) return false;
        if (ready < 0 && errno != EINTR) return false;
    }
}

void ClientSocket::waitUntilAcknowledged() {
    // Bounded, so a peer that stopped acknowledging cannot hold the server.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int unacknowledged = 0;
    // SIOCOUTQ reports the bytes still in the send queue. It is checked every millisecond until it
    // reaches zero, the ioctl fails, 30 seconds pass or the server stops.
    while (ioctl(m_fd, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged > 0 &&
           std::chrono::steady_clock::now() < until) {
        if (!pause(std::chrono::milliseconds(1))) return;
    }
}

void ClientSocket::resetAndClose() {
    waitUntilAcknowledged();
    const linger abort{1, 0};
    setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    close(m_fd);
    m_fd = -1;
}

// The zeroed address has port 0, so the kernel picks a free port and getsockname reads it back; on
// any failure the descriptor is closed before throwing.
int listenOnLoopback(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) close(fd);
        throw std::runtime_error("cannot listen on a loopback port");
    }
    port = ntohs(address.sin_port);
    return fd;
}

int unusedLoopbackPort() {
    int port = -1;
    close(listenOnLoopback(port));
    return port;
}

bool isLocalAddress(const char* ip) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, ip, &address.sin_addr);
    // Binding succeeds only for an address assigned to this machine.
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

}  // namespace bm::test
