#include "text/url_resolver.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "text/ascii.h"

namespace bm {
namespace {

struct HandleFree {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using Handle = std::unique_ptr<CURLU, HandleFree>;

struct TextFree {
    void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, TextFree>;

std::optional<std::string> getPart(CURLU* handle, CURLUPart part) {
    char* raw = nullptr;
    if (curl_url_get(handle, part, &raw, 0) != CURLUE_OK || raw == nullptr) return std::nullopt;
    CurlText text(raw);
    return std::string(text.get());
}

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
// the host, and the characters each part forbids). libcurl alone would
// leave most of these and write a blank in the query as "+".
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

// A query left empty ("page?") stays in the resolved address (RFC 3986,
// and browsers); libcurl 7.88 drops it.
bool hasEmptyQuery(std::string_view reference) {
    const std::string_view beforeFragment = reference.substr(0, reference.find('#'));
    return beforeFragment.find('?') + 1 == beforeFragment.size() && !beforeFragment.empty();
}

void restoreEmptyQuery(std::string& url) {
    const std::size_t end = std::min(url.find('#'), url.size());
    if (end == 0 || url[end - 1] != '?')
        url.insert(url.begin() + static_cast<std::ptrdiff_t>(end), '?');
}

// Everything outside the host was percent-encoded before; libcurl decodes
// a host, though, and lets a DEL ("%7F" too) through, which no browser
// takes in a host name.
bool holdsControl(std::string_view url) {
    return std::any_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

}  // namespace

UrlResolver::UrlResolver(std::string_view baseUrl) {
    // libcurl reads C strings: an address with a NUL in it would be cut short.
    if (baseUrl.find('\0') != std::string_view::npos) return;
    Handle base(curl_url());
    if (base && curl_url_set(base.get(), CURLUPART_URL, browserReference(baseUrl).c_str(), 0) ==
                    CURLUE_OK) {
        m_base = base.release();
    }
}

UrlResolver::~UrlResolver() {
    curl_url_cleanup(m_base);
}

std::optional<std::string> UrlResolver::resolveHttp(std::string_view reference) const {
    return resolve(reference, true);
}

std::optional<std::string> UrlResolver::resolvePage(std::string_view reference) const {
    return resolve(reference, false);
}

std::optional<std::string> UrlResolver::resolve(std::string_view reference,
                                                bool keepFragment) const {
    if (reference.find('\0') != std::string_view::npos) return std::nullopt;
    const std::string ref = browserReference(reference);
    Handle handle(m_base ? curl_url_dup(m_base) : curl_url());
    if (!handle) return std::nullopt;
    CURLUcode rc;
    if (m_base && (ref.empty() || ref.front() == '#')) {
        // libcurl 7.88 drops the last path segment for these; RFC 3986 keeps the
        // base's path and query and only swaps the fragment.
        const char* fragment = ref.size() > 1 ? ref.c_str() + 1 : nullptr;
        rc = curl_url_set(handle.get(), CURLUPART_FRAGMENT, fragment, CURLU_URLENCODE);
    } else {
        // Encoded above already, as a browser does; libcurl's own encoding
        // would only double the work.
        rc = curl_url_set(handle.get(), CURLUPART_URL, ref.c_str(), 0);
    }
    if (rc != CURLUE_OK) return std::nullopt;
    // libcurl writes the scheme in lower case, and a "#" in its output can
    // only open the fragment: plain string checks spare two more calls.
    auto url = getPart(handle.get(), CURLUPART_URL);
    if (!url || !(url->starts_with("http://") || url->starts_with("https://"))) return std::nullopt;
    if (holdsControl(*url)) return std::nullopt;
    if (!keepFragment) url->erase(std::min(url->find('#'), url->size()));
    if (hasEmptyQuery(ref)) restoreEmptyQuery(*url);
    return url;
}

}  // namespace bm
