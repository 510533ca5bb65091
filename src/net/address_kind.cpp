/*
 * Sorts an address into public, loopback, private or link-local. IPv4 is judged by a table of
 * blocks, IPv6 by its prefix, and an IPv4 address mapped into IPv6 by its IPv4 part. Socket
 * addresses, address text and URL hosts all end in the two kind functions. An address no rule
 * matches counts as public, while text that is no IP address gives nothing.
 */
#include "net/address_kind.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "text/ascii.h"

namespace bm {

namespace {

// An IPv4 block: the address with the block's bits, and how many there are.
struct Block4 {
    // In host byte order, as ipv4() builds it; kindOf4 compares it after ntohl.
    std::uint32_t base;
    // The prefix length; the table's run from 8 to 16.
    int bits;
    AddressKind kind;
};

constexpr std::uint32_t ipv4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return a << 24 | b << 16 | c << 8 | d;
}

constexpr std::array<Block4, 7> kIpv4Blocks{{
    // "This host": Linux connects 0.0.0.0 to the machine itself.
    {ipv4(0, 0, 0, 0), 8, AddressKind::Loopback},
    {ipv4(127, 0, 0, 0), 8, AddressKind::Loopback},
    {ipv4(10, 0, 0, 0), 8, AddressKind::Private},
    {ipv4(172, 16, 0, 0), 12, AddressKind::Private},
    {ipv4(192, 168, 0, 0), 16, AddressKind::Private},
    // Shared address space: a provider's or a private overlay network's.
    {ipv4(100, 64, 0, 0), 10, AddressKind::Private},
    {ipv4(169, 254, 0, 0), 16, AddressKind::LinkLocal},
}};

AddressKind kindOf4(std::uint32_t address) {
    for (const Block4& block : kIpv4Blocks) {
        const std::uint32_t mask = ~std::uint32_t{0} << (32 - block.bits);
        if ((address & mask) == block.base) return block.kind;
    }
    return AddressKind::Public;
}

AddressKind kindOf4(const in_addr& address) {
    return kindOf4(ntohl(address.s_addr));
}

AddressKind kindOf6(const in6_addr& address) {
    const std::uint8_t* bytes = address.s6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&address)) {
        std::uint32_t v4 = 0;
        // The last four bytes hold the IPv4 address in network order; memcpy reads them without an
        // unaligned load.
        std::memcpy(&v4, bytes + 12, sizeof v4);
        return kindOf4(ntohl(v4));
    }
    if (IN6_IS_ADDR_LOOPBACK(&address) || IN6_IS_ADDR_UNSPECIFIED(&address))
        return AddressKind::Loopback;
    // Masking with 0xfe drops the lowest bit, so both fc and fd match.
    if ((bytes[0] & 0xfe) == 0xfc) return AddressKind::Private;  // unique local, fc00::/7
    if (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0xc0)           // old site-local, fec0::/10
        return AddressKind::Private;
    if (IN6_IS_ADDR_LINKLOCAL(&address)) return AddressKind::LinkLocal;
    return AddressKind::Public;
}

}  // namespace

AddressKind addressKindOf(const sockaddr& address, socklen_t length) {
    // The length check keeps the copy within the bytes the caller gave; a shorter address falls
    // through to public.
    if (address.sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
        sockaddr_in v4;
        std::memcpy(&v4, &address, sizeof v4);
        return kindOf4(v4.sin_addr);
    }
    if (address.sa_family == AF_INET6 && length >= static_cast<socklen_t>(sizeof(sockaddr_in6))) {
        sockaddr_in6 v6;
        std::memcpy(&v6, &address, sizeof v6);
        return kindOf6(v6.sin6_addr);
    }
    return AddressKind::Public;
}

std::optional<AddressKind> addressKindOfText(std::string_view text) {
    // inet_pton needs a terminated string, so the view is copied.
    const std::string address(text);
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return kindOf4(v4);
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) return kindOf6(v6);
    return std::nullopt;
}

std::optional<AddressKind> hostKindOf(std::string_view host) {
    // "[fe80::1%eth0]" is judged as "fe80::1"; "[]" is too short to be taken as brackets and is
    // judged as text.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        // A zone ("fe80::1%eth0") names the link, not the address.
        host = host.substr(0, host.find('%'));
        return addressKindOfText(host);
    }
    std::string name = ascii::toLower(host);
    // A trailing dot names the same host: "localhost." is loopback.
    if (!name.empty() && name.back() == '.') name.pop_back();
    // Names under localhost never leave the machine.
    if (name == "localhost" || name.ends_with(".localhost")) return AddressKind::Loopback;
    // Unbracketed address text is judged too; a plain name gives nothing.
    return addressKindOfText(name);
}

}  // namespace bm
