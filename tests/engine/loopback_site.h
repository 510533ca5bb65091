#pragma once

#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace bm::test {

// A web site on 127.0.0.1 and a port of its own, served from a thread of this
// process. Add routes to http() before start(); the site closes when dropped.
class LoopbackSite {
public:
    LoopbackSite() : m_port(m_http.bind_to_any_port("127.0.0.1")) {
        if (m_port <= 0) throw std::runtime_error("no loopback port to bind");
    }
    ~LoopbackSite() {
        if (m_serving.joinable()) {
            m_http.stop();
            m_serving.join();
        }
    }
    LoopbackSite(const LoopbackSite&) = delete;
    LoopbackSite& operator=(const LoopbackSite&) = delete;

    httplib::Server& http() { return m_http; }

    void start() {
        m_serving = std::thread([this] { m_http.listen_after_bind(); });
        for (int waited = 0; !m_http.is_running(); ++waited) {
            if (waited == 5000) throw std::runtime_error("loopback site did not come up");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // "http://127.0.0.1:<port>" followed by path.
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    httplib::Server m_http;
    std::thread m_serving;
    int m_port;
};

}  // namespace bm::test
