#pragma once

#include <optional>
#include <string>

namespace bm {

// A server as typed in a setting: "host:port", "[v6]:port", an IPv6 address
// alone or a host alone (the port then is the caller's usual one).
struct HostPort {
    std::string host;  // a name or an IP address, without the brackets of IPv6
    std::optional<int> port;
};

// Reads typed, blanks around it not counting, as the setting named key holds
// it. Throws Failure kInvalidArgument, in one line, for anything else (a
// user, a path, a port that is no number from 1 to 65535):
// KEY "typed" is not host:port (why)
HostPort parseHostPort(const std::string& typed, const char* key);

}  // namespace bm
