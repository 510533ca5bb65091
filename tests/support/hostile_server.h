#pragma once

#include "support/hostile_responder.h"

#include <atomic>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bm::test {

// A raw-socket HTTP/1.1 server on 127.0.0.1 and a free port whose routes misbehave
// on purpose, for testing a client's defences. Serves from its own threads from
// construction; stop() or the destructor closes every connection, stalled ones too.
//
//   /good/<name>  200 text/html; charset=utf-8 with the page of setPage(name), kept alive;
//                 404 for a name never set
//   /reset        Content-Length 100000, 1000 bytes, then a TCP reset
//   /stall        Content-Length 100000, 1000 bytes, then silence until the client or
//                 the server goes
//   /stall-head   as /stall with no body bytes at all
//   /short        Content-Length 100000, 1000 bytes, then a normal close
//   /endless      chunked, 16 KiB chunks until the client or the server goes
//   /drip/<name>  Content-Length 100000, then one byte every 250 ms until the client or
//                 the server goes
//   /slow-head    200 with one header line every 250 ms for 3 s, then "<p>at last</p>"
//   /bomb         Content-Encoding: gzip, ~260 KB that inflate to 256 MiB of zeros
//   /sitemap-laughs       a sitemap declaring a billion laughs of entities
//   /sitemap-entity       a sitemap declaring an external entity (file:///etc/passwd)
//   /sitemap-huge         Content-Length 100 MB of <url> entries, until the client goes
//   /sitemap-bomb.xml.gz  the /bomb bytes as an application/gzip file, no content coding
//   /loop         302 to itself; /loop-a and /loop-b redirect to each other
//   /to-file      302 to file:///etc/passwd; /to-ftp to ftp://127.0.0.1:1/x;
//   /to-gopher    302 to gopher://127.0.0.1/
//   /bad-status   "HTTP/1.1 abc Broken", then headers and a body
//   /huge-header  a 1 MiB header line
//   /binary       200 text/html with 64 KiB of random bytes (binaryBody())
//   anything else 404
// Bytes that cannot start an HTTP request (a TLS ClientHello) get a plain 400 and a close.
class HostileServer {
public:
    HostileServer();
    ~HostileServer();
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    // Closes every connection and joins every thread; later calls do nothing.
    void stop();

    void setPage(const std::string& name, const std::string& html);

    int port() const { return m_port; }
    // "http://127.0.0.1:PORT" + path
    std::string url(const std::string& path) const;
    // "https://127.0.0.1:PORT" + path: a TLS handshake against this plain HTTP port.
    std::string tlsToPlainUrl(const std::string& path) const;
    // An http URL on 127.0.0.1 whose port nothing listens on.
    static std::string refusedUrl();

    // Request targets in arrival order (thread-safe).
    std::vector<std::string> requestedTargets() const;
    int timesRequested(const std::string& target) const;
    int acceptedConnections() const { return m_acceptedConnections; }
    // Connections whose first bytes were no HTTP request (e.g. a TLS ClientHello).
    int nonHttpConnections() const { return m_nonHttpConnections; }

    static const std::string& binaryBody() { return HostileResponder::binaryBody(); }

private:
    struct Connection {
        std::thread thread;
        std::atomic<bool> finished{false};
    };

    void acceptLoop();
    void startConnection(int fd);
    void serve(int fd);
    void joinFinishedConnections();

    int m_listenFd = -1;
    int m_stopFd = -1;
    int m_port = -1;
    HostileResponder m_responder;
    std::thread m_acceptThread;
    std::list<Connection> m_connections;  // touched by the accept thread, then by stop()
    mutable std::mutex m_logMutex;
    std::vector<std::string> m_requestedTargets;
    std::atomic<int> m_acceptedConnections{0};
    std::atomic<int> m_nonHttpConnections{0};
};

}  // namespace bm::test
