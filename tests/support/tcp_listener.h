#pragma once

#include <string>

namespace bm::test {

// A TCP listener on an IPv4 host address, port chosen by the kernel, to see
// whether anything connects; closed with the object.
class TcpListener {
public:
    explicit TcpListener(const std::string& host);
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    int port() const { return m_port; }  // 0 when it could not listen
    // Whether a connection arrived (the kernel completes the handshake for
    // a listener even before accept).
    bool connected() const;

private:
    int m_fd = -1;
    int m_port = 0;
};

}  // namespace bm::test
