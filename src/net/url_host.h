#pragma once

#include <string>

namespace bm {

// The host of an address, with ":port" when the address names a port.
std::string hostOf(const std::string& url);

// The host of an address alone: a name, an IPv4 address or an IPv6 address
// in brackets, as a browser reads it (numeric IPv4 forms such as 0x7f.1 come
// out as 127.0.0.1); "" when the address names no host a browser would reach.
std::string hostNameOf(const std::string& url);

}  // namespace bm
