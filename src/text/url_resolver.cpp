#include "text/url_resolver.h"

#include <curl/curl.h>

#include <memory>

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

}  // namespace

UrlResolver::UrlResolver(std::string_view baseUrl) {
    // libcurl reads C strings: an address with a NUL in it would be cut short.
    if (baseUrl.find('\0') != std::string_view::npos) return;
    Handle base(curl_url());
    if (base &&
        curl_url_set(base.get(), CURLUPART_URL, std::string(baseUrl).c_str(), 0) == CURLUE_OK) {
        m_base = base.release();
    }
}

UrlResolver::~UrlResolver() {
    curl_url_cleanup(m_base);
}

std::optional<std::string> UrlResolver::resolveHttp(std::string_view reference) const {
    if (reference.find('\0') != std::string_view::npos) return std::nullopt;
    const std::string ref(reference);
    Handle handle(m_base ? curl_url_dup(m_base) : curl_url());
    if (!handle) return std::nullopt;
    CURLUcode rc;
    if (m_base && (ref.empty() || ref.front() == '#')) {
        // libcurl 7.88 drops the last path segment for these; RFC 3986 keeps the
        // base's path and query and only swaps the fragment.
        const char* fragment = ref.size() > 1 ? ref.c_str() + 1 : nullptr;
        rc = curl_url_set(handle.get(), CURLUPART_FRAGMENT, fragment, CURLU_URLENCODE);
    } else {
        rc = curl_url_set(handle.get(), CURLUPART_URL, ref.c_str(), CURLU_URLENCODE);
    }
    if (rc != CURLUE_OK) return std::nullopt;
    const auto scheme = getPart(handle.get(), CURLUPART_SCHEME);
    if (!scheme || (*scheme != "http" && *scheme != "https")) return std::nullopt;
    return getPart(handle.get(), CURLUPART_URL);
}

}  // namespace bm
