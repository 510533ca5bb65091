#include "support/https_site.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

namespace bm::test {

HttpsSite::HttpsSite(const CertificateFiles& certificate)
    : m_server(std::make_unique<httplib::SSLServer>(certificate.certPath.c_str(),
                                                    certificate.keyPath.c_str())) {
    if (!m_server->is_valid()) throw std::runtime_error("HttpsSite: unusable certificate or key");
    // Short timeouts bound how long stop() waits for a stalled or idle client. A keep-alive
    // timeout of 0 would be quicker still, but then a request arriving more than 10 ms
    // after the handshake finds the connection closed.
    m_server->set_read_timeout(1, 0);
    m_server->set_write_timeout(1, 0);
    m_server->set_keep_alive_timeout(1);
    m_server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        const auto html = page(request.path);
        response.status = html ? 200 : 404;
        response.set_content(html.value_or("<html><body>Not found</body></html>"),
                             "text/html; charset=utf-8");
    });
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) throw std::runtime_error("HttpsSite: cannot bind a loopback port");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() does nothing until the server runs, so wait for that (bounded).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpsSite::~HttpsSite() {
    stop();
}

void HttpsSite::stop() {
    if (!m_thread.joinable()) return;
    m_server->stop();
    m_thread.join();
}

void HttpsSite::setPage(const std::string& path, const std::string& html) {
    std::lock_guard lock(m_mutex);
    m_pages[path] = html;
}

std::optional<std::string> HttpsSite::page(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_pages.find(path);
    if (found == m_pages.end()) return std::nullopt;
    return found->second;
}

std::string HttpsSite::url(const std::string& path) const {
    return urlFor("127.0.0.1", path);
}

std::string HttpsSite::urlFor(const std::string& host, const std::string& path) const {
    return "https://" + host + ":" + std::to_string(m_port) + path;
}

std::string HttpsSite::resolveEntry(const std::string& host) const {
    return host + ":" + std::to_string(m_port) + ":127.0.0.1";
}

}  // namespace bm::test
