#include "net/smtp_server_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <charconv>

#include "text/ascii.h"
#include "text/failure.h"

namespace bm {

namespace {

constexpr int kStartTlsPort = 587;
constexpr int kTlsPort = 465;
constexpr int kPlainPort = 25;

[[noreturn]] void refuse(const std::string& typed, const std::string& why) {
    throw Failure(failure::kInvalidArgument,
                  "SmtpServer \"" + typed + "\" is not host:port (" + why + ")");
}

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

bool hostCharacter(char c) {
    return ascii::isAlnum(c) || c == '-' || c == '.' || c == ':' || c == '_';
}

bool ipv4Loopback(const in_addr& address) {
    return (ntohl(address.s_addr) >> 24) == 127;
}

bool ipv6Loopback(const in6_addr& address) {
    if (IN6_IS_ADDR_LOOPBACK(&address)) return true;
    return IN6_IS_ADDR_V4MAPPED(&address) && address.s6_addr[12] == 127;
}

bool loopbackHost(const std::string& host) {
    if (ascii::toLower(host) == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return ipv4Loopback(v4);
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && ipv6Loopback(v6);
}

int portNumber(const std::string& typed, std::string_view text) {
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535)
        refuse(typed, "bad port");
    return port;
}

}  // namespace

SmtpServerAddress parseSmtpServer(const std::string& typed, SmtpSecurity security) {
    const std::string_view text = ascii::trimBlanks(typed);
    SmtpServerAddress server;
    std::string_view portText;
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) refuse(typed, "unclosed bracket");
        server.host = std::string(text.substr(1, close - 1));
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) refuse(typed, "text after the address");
        if (!rest.empty()) portText = rest.substr(1);
    } else if (std::count(text.begin(), text.end(), ':') > 1) {
        server.host = std::string(text);  // an IPv6 address without a port
    } else {
        const std::size_t colon = text.find(':');
        server.host = std::string(text.substr(0, colon));
        if (colon != std::string_view::npos) portText = text.substr(colon + 1);
    }
    if (server.host.empty()) refuse(typed, "no host");
    if (!std::all_of(server.host.begin(), server.host.end(), hostCharacter))
        refuse(typed, "not a host name or address");
    server.port = portText.empty() ? usualPort(security) : portNumber(typed, portText);
    server.loopback = loopbackHost(server.host);
    return server;
}

std::string SmtpServerAddress::url(SmtpSecurity security) const {
    const bool v6 = host.find(':') != std::string::npos;
    return std::string(security == SmtpSecurity::Tls ? "smtps://" : "smtp://") +
           (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

bool isLoopbackSocketAddress(const sockaddr* address) {
    if (address->sa_family == AF_INET)
        return ipv4Loopback(reinterpret_cast<const sockaddr_in*>(address)->sin_addr);
    if (address->sa_family == AF_INET6)
        return ipv6Loopback(reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
    return false;
}

}  // namespace bm
