#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bm {

// The authority of an http or https address ([userinfo "@"] host [":" port]),
// read as a browser reads it: nothing when it names no host a browser and
// libcurl would both reach. The host is kept as written, but for what a browser
// reads in it first: percent-encoded bytes are decoded, and a host ending in
// a number is an IPv4 address in any form a browser takes ("0x7f.1",
// "2130706433"), written out in dotted decimal. A host name holds letters,
// digits, "-", ".", "_", "~" and bytes past ASCII; an IPv6 address stands in
// brackets, a zone after "%25". A port is a number up to 65535 (an empty one
// is dropped); an "@" in the user's part is refused.
struct UrlAuthority {
    std::string userInfo;  // with its "@"; "" when none is written
    std::string host;      // an IPv6 address in its brackets, without its zone
    std::string zone;      // an IPv6 address's zone ("eth0"), or ""
    std::string port;      // "" when none is written

    static std::optional<UrlAuthority> read(std::string_view written);
    // The authority as an address writes it.
    std::string text() const;
};

}  // namespace bm
