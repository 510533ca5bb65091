#pragma once

#include <httplib.h>

#include "support/client_socket.h"  // listenOnLoopback, unusedLoopbackPort

#include <string>
#include <thread>

namespace bm::test {

// An HTTP server on 127.0.0.1 (or another local address) and a free port,
// serving from its own thread. Register routes on http(), then start(); the
// destructor stops it.
class LoopbackServer {
public:
    explicit LoopbackServer(const std::string& address = "127.0.0.1");
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& http() { return m_server; }
    void start();
    // Stops serving and closes every connection the server holds.
    void stop();

    int port() const { return m_port; }
    std::string hostPort() const;
    std::string url(const std::string& path) const;

private:
    httplib::Server m_server;
    std::thread m_thread;
    std::string m_address;
    int m_port = -1;
};

}  // namespace bm::test
