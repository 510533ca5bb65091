#pragma once

#include <sys/socket.h>

#include <optional>
#include <string_view>

namespace bm {

// Where an address leads: anywhere on the internet, or only to this machine
// (loopback), its local networks (private) or its link (link-local).
enum class AddressKind { Public, Loopback, Private, LinkLocal };

// Where a chain of fetches began, which sets what its redirects, and the
// pages and images its pages name, may reach: the kind of the address first
// connected to, and the kind the first address named by itself (all that
// can be judged of a request a proxy carries).
struct AddressOrigin {
    AddressKind peer = AddressKind::Public;
    AddressKind named = AddressKind::Public;
};

// The kind of a socket address. An IPv4 address mapped into IPv6 is judged
// as itself; families other than IPv4 and IPv6 count as public.
AddressKind addressKindOf(const sockaddr& address, socklen_t length);

// The kind of an IP address written as text ("10.0.0.1", "fe80::1");
// nothing when the text is no IP address.
std::optional<AddressKind> addressKindOfText(std::string_view text);

// The kind a host of a URL names by itself: an IP address (IPv6 in
// brackets) or localhost, which always means this machine; nothing for any
// other name, whose address only a look-up tells.
std::optional<AddressKind> hostKindOf(std::string_view host);

}  // namespace bm
