/*
 * Parses the SmtpServer setting into a host, a port and a loopback flag, taking the port from the
 * security mode when none is written. It builds the server URL, using smtps for Tls and smtp
 * otherwise, and judges both host text and connected socket addresses for loopback.
 */
#include "net/smtp_server_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <utility>

#include "text/ascii.h"
#include "text/host_port.h"

namespace bm {

namespace {

constexpr int kStartTlsPort = 587;
constexpr int kTlsPort = 465;
constexpr int kPlainPort = 25;

// The default port is 465 for Tls and 25 for None. StartTls breaks out to 587, and any unlisted
// value also gets 587.
int usualPort(SmtpSecurity security) {
    switch (security) {
        case SmtpSecurity::Tls:
            return kTlsPort;
        case SmtpSecurity::None:
            return kPlainPort;
        case SmtpSecurity::StartTls:
            break;
    }
    return kStartTlsPort;
}

bool ipv4Loopback(const in_addr& address) {
    return (ntohl(address.s_addr) >> 24) == 127;
}

bool ipv6Loopback(const in6_addr& address) {
    if (IN6_IS_ADDR_LOOPBACK(&address)) return true;
    return IN6_IS_ADDR_V4MAPPED(&address) && address.s6_addr[12] == 127;
}

// Judged from the text alone with no lookup; "LOCALHOST" counts, but other names for this machine
// do not.
bool loopbackHost(const std::string& host) {
    if (ascii::toLower(host) == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return ipv4Loopback(v4);
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && ipv6Loopback(v6);
}

}  // namespace

SmtpServerAddress parseSmtpServer(const std::string& typed, SmtpSecurity security) {
    HostPort read = parseHostPort(typed, "SmtpServer");
    SmtpServerAddress server;
    server.host = std::move(read.host);
    server.port = read.port.value_or(usualPort(security));
    server.loopback = loopbackHost(server.host);
    return server;
}

std::string SmtpServerAddress::url(SmtpSecurity security) const {
    const bool v6 = host.find(':') != std::string::npos;
    return std::string(security == SmtpSecurity::Tls ? "smtps://" : "smtp://") +
           (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// Families other than IPv4 and IPv6 are never treated as loopback.
bool isLoopbackSocketAddress(const sockaddr* address) {
    if (address->sa_family == AF_INET)
        return ipv4Loopback(reinterpret_cast<const sockaddr_in*>(address)->sin_addr);
    if (address->sa_family == AF_INET6)
        return ipv6Loopback(reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
    return false;
}

}  // namespace bm
