#include "text/url_authority.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "text/ascii.h"
#include "text/charset.h"

namespace bm {

namespace {

int hexValue(char c) {
    if (ascii::isDigit(c)) return c - '0';
    return ascii::lower(c) - 'a' + 10;
}

std::string percentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && ascii::isHexDigit(text[i + 1]) &&
            ascii::isHexDigit(text[i + 2])) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// Both libcurl and browsers refuse the other marks (a browser takes
// "!$&'()*+,;=" too, libcurl "|").
bool isHostNameByte(char c) {
    return ascii::isAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~' ||
           static_cast<unsigned char>(c) > 0x7F;
}

// One part of an IPv4 address as a browser reads it: decimal, octal after a
// leading 0, hexadecimal after "0x".
std::optional<std::uint64_t> ipv4Number(std::string_view part) {
    if (part.empty()) return std::nullopt;
    unsigned radix = 10;
    if (part.size() >= 2 && part[0] == '0' && ascii::lower(part[1]) == 'x') {
        radix = 16;
        part.remove_prefix(2);
    } else if (part.size() >= 2 && part[0] == '0') {
        radix = 8;
        part.remove_prefix(1);
    }
    std::uint64_t value = 0;
    for (const char c : part) {
        const bool valid = radix == 16 ? ascii::isHexDigit(c) : c >= '0' && c < '0' + int(radix);
        if (!valid) return std::nullopt;
        // Past 32 bits a number is too large whatever follows: stop growing.
        value = std::min<std::uint64_t>(value * radix + static_cast<unsigned>(hexValue(c)),
                                        std::uint64_t{1} << 32);
    }
    return value;
}

std::vector<std::string_view> dotParts(std::string_view host) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t dot; (dot = host.find('.', start)) != std::string_view::npos; start = dot + 1)
        parts.push_back(host.substr(start, dot - start));
    parts.push_back(host.substr(start));
    // One dot at the end is the root's, as in a name.
    if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
    return parts;
}

// A host whose last part is a number is an IPv4 address to a browser, or
// nothing: "h.1" is no name.
bool endsInNumber(const std::vector<std::string_view>& parts) {
    const std::string_view last = parts.back();
    if (!last.empty() && std::all_of(last.begin(), last.end(), ascii::isDigit)) return true;
    return ipv4Number(last).has_value();
}

std::optional<std::string> dottedIpv4(const std::vector<std::string_view>& parts) {
    if (parts.size() > 4) return std::nullopt;
    std::uint64_t address = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::optional<std::uint64_t> number = ipv4Number(parts[i]);
        const bool last = i + 1 == parts.size();
        const std::uint64_t limit = last ? std::uint64_t{1} << (8 * (5 - parts.size())) : 256;
        if (!number || *number >= limit) return std::nullopt;
        address = last ? (address << (8 * (5 - parts.size()))) + *number : address * 256 + *number;
    }
    std::string dotted;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!dotted.empty()) dotted += '.';
        dotted += std::to_string((address >> shift) & 0xFF);
    }
    return dotted;
}

std::optional<std::string> hostName(std::string_view written) {
    const std::string host = percentDecoded(written);
    // Bytes past ASCII are a name's letters in UTF-8; any others name no host.
    if (host.empty() || !std::all_of(host.begin(), host.end(), isHostNameByte) ||
        !isValidUtf8(host))
        return std::nullopt;
    const std::vector<std::string_view> parts = dotParts(host);
    if (endsInNumber(parts)) return dottedIpv4(parts);
    return host;
}

// "[address]" or "[address%25zone]", kept as written: the address in its
// brackets and the zone apart.
bool readIpv6Literal(std::string_view literal, UrlAuthority& authority) {
    std::string_view address = literal.substr(1, literal.size() - 2);
    if (const std::size_t zone = address.find("%25"); zone != std::string_view::npos) {
        authority.zone = address.substr(zone + 3);
        if (authority.zone.empty() ||
            !std::all_of(authority.zone.begin(), authority.zone.end(), isHostNameByte) ||
            !isValidUtf8(authority.zone))
            return false;
        address = address.substr(0, zone);
    }
    authority.host = "[" + std::string(address) + "]";
    unsigned char bytes[16];
    return ::inet_pton(AF_INET6, std::string(address).c_str(), bytes) == 1;
}

// A number up to 65535, written without leading zeros; "" for an empty port.
std::optional<std::string> portNumber(std::string_view port) {
    if (!std::all_of(port.begin(), port.end(), ascii::isDigit)) return std::nullopt;
    if (port.empty()) return std::string();
    port.remove_prefix(std::min(port.find_first_not_of('0'), port.size() - 1));
    if (port.size() > 5) return std::nullopt;
    const unsigned long value = std::stoul(std::string(port));
    if (value > 65535) return std::nullopt;
    return std::to_string(value);
}

}  // namespace

std::optional<UrlAuthority> UrlAuthority::read(std::string_view written) {
    UrlAuthority authority;
    if (const std::size_t at = written.rfind('@'); at != std::string_view::npos) {
        authority.userInfo = written.substr(0, at + 1);
        if (authority.userInfo.find('@') != at) return std::nullopt;
        written.remove_prefix(at + 1);
    }
    std::size_t hostEnd = written.find(':');
    if (written.starts_with('[')) {
        hostEnd = written.find(']');
        if (hostEnd == std::string_view::npos ||
            !readIpv6Literal(written.substr(0, ++hostEnd), authority))
            return std::nullopt;
    } else {
        std::optional<std::string> host = hostName(written.substr(0, hostEnd));
        if (!host) return std::nullopt;
        authority.host = std::move(*host);
    }
    if (hostEnd >= written.size()) return authority;
    if (written[hostEnd] != ':') return std::nullopt;
    std::optional<std::string> port = portNumber(written.substr(hostEnd + 1));
    if (!port) return std::nullopt;
    authority.port = std::move(*port);
    return authority;
}

std::string UrlAuthority::text() const {
    std::string written = userInfo + host;
    if (!zone.empty()) written.insert(written.size() - 1, "%25" + zone);
    if (!port.empty()) written.append(":").append(port);
    return written;
}

}  // namespace bm
