/*
 * Serves raw HTTP on a loopback port with a dedicated accept thread and one thread per connection.
 * The accept thread polls the listener together with an eventfd stop signal, and each connection
 * thread reads request heads and passes them to the shared responder until the responder returns
 * false. stop() writes the eventfd, joins the accept thread, then joins each connection thread.
 * m_connections is touched only by the accept thread until stop() has joined it, while the target
 * log is guarded by m_logMutex.
 */
#include "support/hostile_server.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace bm::test {

HostileServer::HostileServer() {
    m_listenFd = listenOnLoopback(m_port);
    // Written once on stop and never read, so it stays readable for every waiter.
    m_stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_stopFd < 0) {
        close(m_listenFd);
        throw std::runtime_error("cannot create the stop signal");
    }
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

HostileServer::~HostileServer() {
    stop();
}

void HostileServer::stop() {
    // After the first stop the thread is no longer joinable, so the destructor's call returns
    // here.
    if (!m_acceptThread.joinable()) return;
    const std::uint64_t one = 1;
    (void)!write(m_stopFd, &one, sizeof one);
    // The accept thread is joined before m_connections is walked, so no new entry can appear
    // during the joins.
    m_acceptThread.join();
    for (Connection& connection : m_connections) connection.thread.join();
    m_connections.clear();
    close(m_listenFd);
    close(m_stopFd);
    m_listenFd = m_stopFd = -1;
}

void HostileServer::acceptLoop() {
    pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
    for (;;) {
        // EINTR retries the poll; any other poll error ends accepting for good.
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
        // Stop is checked before the listener, so it wins when both are ready.
        if (fds[1].revents & POLLIN) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) startConnection(fd);
    }
}

void HostileServer::startConnection(int fd) {
    // Finished threads are reaped at each accept, so the list holds only connections that might
    // still be running.
    joinFinishedConnections();
    ++m_acceptedConnections;
    // The thread captures a reference to its list entry; std::list keeps that reference valid
    // while other entries are erased.
    Connection& connection = m_connections.emplace_back();
    connection.thread = std::thread([this, fd, &connection] {
        serve(fd);
        // finished is set only after serve() returns, so joinFinishedConnections() never blocks on
        // a live thread.
        connection.finished = true;
    });
}

void HostileServer::joinFinishedConnections() {
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        if (!it->finished) {
            ++it;
            continue;
        }
        it->thread.join();
        it = m_connections.erase(it);
    }
}

void HostileServer::serve(int fd) {
    // The client socket also watches the stop fd, so its reads and waits end when stop() is
    // called.
    ClientSocket client(fd, m_stopFd);
    std::string head;
    for (;;) {
        const auto result = client.readRequestHead(head);
        if (result == ClientSocket::HeadResult::NotHttp) {
            ++m_nonHttpConnections;
            client.send(
                "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        // Any other outcome ends the connection without an answer.
        if (result != ClientSocket::HeadResult::Complete) return;
        const RequestHead request = parseRequestHead(head);
        {
            std::lock_guard lock(m_logMutex);
            // The target is logged before the answer, so even a route that never finishes is
            // counted.
            m_requestedTargets.push_back(request.target);
        }
        if (!m_responder.respond(request, client)) return;
    }
}

void HostileServer::setPage(const std::string& name, const std::string& html) {
    m_responder.setPage(name, html);
}

std::string HostileServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::string HostileServer::tlsToPlainUrl(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(m_port) + path;
}

std::string HostileServer::refusedUrl() {
    return "http://127.0.0.1:" + std::to_string(unusedLoopbackPort()) + "/";
}

std::vector<std::string> HostileServer::requestedTargets() const {
    std::lock_guard lock(m_logMutex);
    return m_requestedTargets;
}

int HostileServer::timesRequested(const std::string& target) const {
    std::lock_guard lock(m_logMutex);
    return static_cast<int>(
        std::count(m_requestedTargets.begin(), m_requestedTargets.end(), target));
}

}  // namespace bm::test
