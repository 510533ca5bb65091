/*
 * Wraps an httplib::Server that binds its port at construction, so port() and url() are usable
 * before start(). start() runs listen_after_bind on its own thread and waits up to 10 s for the
 * server to report running; stop() stops the server and joins that thread, and the destructor
 * calls stop().
 */
#include "support/loopback_server.h"

#include <chrono>
#include <stdexcept>

namespace bm::test {

LoopbackServer::LoopbackServer(const std::string& address) : m_address(address) {
    // bind_to_any_port returns the chosen port, or a value of zero or less when no port could be
    // bound.
    m_port = m_server.bind_to_any_port(address);
    if (m_port <= 0) throw std::runtime_error("cannot bind a port on " + address);
}

LoopbackServer::~LoopbackServer() {
    stop();
}

void LoopbackServer::start() {
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // stop() is a no-op until the server runs, so wait for that (bounded).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_server.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // If the server is still not running after 10 s, the thread has been started but start()
    // throws.
    if (!m_server.is_running()) throw std::runtime_error("loopback server did not start");
}

void LoopbackServer::stop() {
    // A server that was never started or is already stopped has no joinable thread, so this
    // returns at once.
    if (!m_thread.joinable()) return;
    m_server.stop();
    m_thread.join();
}

std::string LoopbackServer::hostPort() const {
    return m_address + ":" + std::to_string(m_port);
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://" + hostPort() + path;
}

}  // namespace bm::test
