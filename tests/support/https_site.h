#pragma once

#include "support/test_ca.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class SSLServer;
}

namespace bm::test {

// A loopback HTTPS server (cpp-httplib) on 127.0.0.1 and a free port, presenting the
// given certificate and serving the pages set by setPage (404 elsewhere). Serves from
// its own thread from construction until stop() or the destructor. stop() waits up to
// about a second for a client that still holds an idle kept-alive connection, so close
// clients first where that matters.
class HttpsSite {
public:
    // Throws std::runtime_error when the certificate or key cannot be used.
    explicit HttpsSite(const CertificateFiles& certificate);
    ~HttpsSite();
    HttpsSite(const HttpsSite&) = delete;
    HttpsSite& operator=(const HttpsSite&) = delete;

    void stop();
    // Serves html as text/html; charset=utf-8 at path; thread-safe.
    void setPage(const std::string& path, const std::string& html);

    int port() const { return m_port; }
    // "https://127.0.0.1:PORT" + path
    std::string url(const std::string& path) const;
    // "https://HOST:PORT" + path; pair it with resolveEntry(host) so no DNS is asked.
    std::string urlFor(const std::string& host, const std::string& path) const;
    // "HOST:PORT:127.0.0.1", for CURLOPT_RESOLVE.
    std::string resolveEntry(const std::string& host) const;

private:
    std::optional<std::string> page(const std::string& path) const;

    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    int m_port = -1;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_pages;
};

}  // namespace bm::test
