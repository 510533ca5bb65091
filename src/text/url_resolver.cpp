#include "text/url_resolver.h"

#include <algorithm>

#include "text/ascii.h"
#include "text/url_authority.h"
#include "text/url_reference.h"

namespace bm {
namespace {

// Where the host ends in an absolute or scheme-relative reference (0: it
// names none).
std::size_t authorityEnd(std::string_view reference) {
    std::size_t start = 0;
    if (!reference.starts_with("//")) {
        std::size_t colon = 0;
        while (colon < reference.size() &&
               (ascii::isAlnum(reference[colon]) || reference[colon] == '+' ||
                reference[colon] == '-' || reference[colon] == '.'))
            ++colon;
        if (colon == 0 || reference.substr(colon, 3) != "://") return 0;
        start = colon + 1;
    }
    start += 2;
    return std::min(reference.find_first_of("/\\?#", start), reference.size());
}

// A reference as a browser reads it before resolving: in http and https a
// backslash before the query is a slash, and what may not stand in an
// address is percent-encoded (controls, blanks, bytes past ASCII outside
// the host, and the characters each part forbids).
std::string browserReference(std::string_view reference) {
    constexpr char kHex[] = "0123456789ABCDEF";
    const std::size_t hostEnd = authorityEnd(reference);
    std::string out;
    out.reserve(reference.size() + 16);
    bool query = false, fragment = false;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const auto c = static_cast<unsigned char>(reference[i]);
        fragment = fragment || c == '#';
        query = query || (c == '?' && !fragment);
        const bool path = !query && !fragment;
        if (c == '\\' && path) {
            out += '/';
            continue;
        }
        bool encode = c <= 0x20 || c == 0x7F || c == '"' || c == '<' || c == '>' ||
                      (c > 0x7F && i >= hostEnd);
        if (path) encode = encode || c == '`' || c == '{' || c == '}';
        if (query && !fragment) encode = encode || c == '\'';
        if (fragment) encode = encode || c == '`';
        if (!encode) {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    return out;
}

bool isHttpScheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https";
}

// The reference from its authority on ("//host/path?query#fragment"), which
// a browser finds after any number of slashes ("http:/h", "http:///h",
// "///h"). With none ("http:h") libcurl names no host: with no base to be
// relative to, it is refused.
std::optional<std::string> fromAuthority(std::string_view text, std::string_view scheme) {
    const std::string_view rest = text.substr(scheme.empty() ? 0 : scheme.size() + 1);
    const std::size_t slashes = std::min(rest.find_first_not_of('/'), rest.size());
    if (slashes == 0) return std::nullopt;
    return "//" + std::string(rest.substr(slashes));
}

std::string addressText(std::string_view scheme, std::string_view authority, std::string_view path,
                        std::optional<std::string_view> query, std::string_view fragment) {
    std::string url;
    url.reserve(scheme.size() + authority.size() + path.size() + 16);
    url.append(scheme).append("://").append(authority).append(path.empty() ? "/" : path);
    if (query) url.append("?").append(*query);
    // An empty fragment names no part of the page.
    if (!fragment.empty()) url.append("#").append(fragment);
    return url;
}

// The address of a reference that names its authority: rest is what
// fromAuthority() made of it.
std::optional<std::string> withAuthority(std::string_view scheme, const std::string& rest,
                                         bool keepFragment) {
    const UrlReference parts = UrlReference::split(rest);
    const std::optional<UrlAuthority> authority = UrlAuthority::read(*parts.authority);
    if (!authority) return std::nullopt;
    return addressText(scheme, authority->text(), removeDotSegments(parts.path), parts.query,
                       keepFragment ? parts.fragment.value_or("") : "");
}

}  // namespace

UrlResolver::UrlResolver(std::string_view baseUrl) {
    if (baseUrl.find('\0') != std::string_view::npos) return;
    const std::string text = browserReference(baseUrl);
    const UrlReference written = UrlReference::split(text);
    const std::string scheme = ascii::toLower(written.scheme);
    if (!isHttpScheme(scheme)) return;
    const std::optional<std::string> rest = fromAuthority(text, written.scheme);
    if (!rest) return;
    const UrlReference parts = UrlReference::split(*rest);
    const std::optional<UrlAuthority> authority = UrlAuthority::read(*parts.authority);
    if (!authority) return;
    m_scheme = scheme;
    m_authority = authority->text();
    m_path = removeDotSegments(parts.path);
    if (m_path.empty()) m_path = "/";
    if (parts.query) m_query = std::string(*parts.query);
}

std::optional<std::string> UrlResolver::resolveHttp(std::string_view reference) const {
    return resolve(reference, true);
}

std::optional<std::string> UrlResolver::resolvePage(std::string_view reference) const {
    return resolve(reference, false);
}

// RFC 3986 5.2.2: the target's parts from the reference's, and from the
// base's where the reference leaves them out.
std::optional<std::string> UrlResolver::resolve(std::string_view reference,
                                                bool keepFragment) const {
    if (reference.find('\0') != std::string_view::npos) return std::nullopt;
    const std::string text = browserReference(reference);
    const UrlReference parts = UrlReference::split(text);
    const std::string scheme = ascii::toLower(parts.scheme);
    if (!scheme.empty() && !isHttpScheme(scheme)) return std::nullopt;
    // "http:g" and "http:/g" stand relative to an http base, as browsers
    // (and RFC 3986 5.4.2, for backward compatibility) read them.
    if (parts.authority || (!scheme.empty() && scheme != m_scheme)) {
        const std::string& targetScheme = scheme.empty() ? m_scheme : scheme;
        const std::optional<std::string> rest = fromAuthority(text, parts.scheme);
        if (targetScheme.empty() || !rest) return std::nullopt;
        return withAuthority(targetScheme, *rest, keepFragment);
    }
    if (m_scheme.empty()) return std::nullopt;
    const std::string_view fragment = keepFragment ? parts.fragment.value_or("") : "";
    if (parts.path.empty())
        return addressText(m_scheme, m_authority, m_path, parts.query ? parts.query : m_query,
                           fragment);
    const std::string path = parts.path.starts_with('/')
                                 ? removeDotSegments(parts.path)
                                 : removeDotSegments(mergePaths(true, m_path, parts.path));
    return addressText(m_scheme, m_authority, path, parts.query, fragment);
}

}  // namespace bm
