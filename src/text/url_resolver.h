#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bm {

// Resolves link addresses against the address of the page they stand on, as a
// browser does (RFC 3986 section 5). Parses the base once.
// Before resolving, a reference is read as a browser reads it: a backslash
// in the path is a slash, and blanks, controls, bytes past ASCII (outside
// the host) and the characters an address may not hold (" < > and ` { } in
// the path, ' in the query) are percent-encoded in upper-case hex. An
// empty query ("x?") is kept, an empty fragment dropped. The scheme is
// written in lower case, an empty path as "/"; the host and port are kept as
// written but for what UrlAuthority reads in them. "http:g" with an
// http base is relative to it, as browsers read it.
class UrlResolver {
public:
    explicit UrlResolver(std::string_view baseUrl);

    // The absolute http or https address that reference names; nothing when it
    // cannot be resolved, names another scheme or a host with a control
    // character in it (a DEL, written out or as "%7F"). An invalid base still
    // lets absolute references through.
    std::optional<std::string> resolveHttp(std::string_view reference) const;
    // The same address without its #fragment: the page a link leads to.
    std::optional<std::string> resolvePage(std::string_view reference) const;

private:
    std::optional<std::string> resolve(std::string_view reference, bool keepFragment) const;

    // The base's parts, its authority and path as resolve() writes them;
    // m_scheme is empty when the base is no http or https address.
    std::string m_scheme;
    std::string m_authority;
    std::string m_path;
    std::optional<std::string> m_query;
};

}  // namespace bm
