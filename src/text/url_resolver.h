#pragma once

#include <optional>
#include <string>
#include <string_view>

typedef struct Curl_URL CURLU;

namespace bm {

// Resolves link addresses against the address of the page they stand on, as a
// browser does (RFC 3986), with libcurl's URL parser. Parses the base once.
// Before resolving, a reference is read as a browser reads it: a backslash
// in the path is a slash, and blanks, controls, bytes past ASCII (outside
// the host) and the characters an address may not hold (" < > and ` { } in
// the path, ' in the query) are percent-encoded in upper-case hex. An
// empty query ("x?") is kept. The host and port are kept as written.
class UrlResolver {
public:
    explicit UrlResolver(std::string_view baseUrl);
    ~UrlResolver();
    UrlResolver(const UrlResolver&) = delete;
    UrlResolver& operator=(const UrlResolver&) = delete;

    // The absolute http or https address that reference names; nothing when it
    // cannot be resolved, names another scheme or a host with a control
    // character in it (a DEL, written out or as "%7F"). An invalid base still
    // lets absolute references through.
    std::optional<std::string> resolveHttp(std::string_view reference) const;
    // The same address without its #fragment: the page a link leads to.
    std::optional<std::string> resolvePage(std::string_view reference) const;

private:
    std::optional<std::string> resolve(std::string_view reference, bool keepFragment) const;

    CURLU* m_base = nullptr;
};

}  // namespace bm
