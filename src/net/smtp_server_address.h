#pragma once

#include <sys/socket.h>

#include <string>

#include "settings/delivery_settings.h"

namespace bm {

// The mail server of the SmtpServer setting, read without asking any name
// service.
struct SmtpServerAddress {
    std::string host;  // a name or an IP address, without the brackets of IPv6
    int port = 0;
    // The host is a loopback address (127.0.0.0/8, ::1) or "localhost",
    // which libcurl resolves to loopback itself, never through DNS.
    bool loopback = false;

    // "smtps://host:port" for implicit TLS, else "smtp://host:port".
    std::string url(SmtpSecurity security) const;
};

// Reads "host:port", "[v6]:port", or a host alone (the usual port of the
// security then: 587 STARTTLS, 465 TLS, 25 none). Throws Failure
// kInvalidArgument for anything else: a user, a path, a bad port.
SmtpServerAddress parseSmtpServer(const std::string& typed, SmtpSecurity security);

// Whether a socket address (IPv4, IPv6 or IPv4-mapped IPv6) is loopback.
bool isLoopbackSocketAddress(const sockaddr* address);

}  // namespace bm
