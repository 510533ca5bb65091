#include "net/url_host.h"

#include <curl/curl.h>

#include <memory>

namespace bm {

namespace {

using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

UrlHandle parsed(const std::string& url) {
    UrlHandle handle(curl_url(), &curl_url_cleanup);
    if (handle && curl_url_set(handle.get(), CURLUPART_URL, url.c_str(),
                               CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        handle.reset();
    return handle;
}

std::string component(const UrlHandle& handle, CURLUPart which) {
    std::string text;
    char* value = nullptr;
    if (handle && curl_url_get(handle.get(), which, &value, 0) == CURLUE_OK) {
        text = value;
        curl_free(value);
    }
    return text;
}

}  // namespace

std::string hostOf(const std::string& url) {
    const UrlHandle handle = parsed(url);
    if (!handle) return {};
    std::string result = component(handle, CURLUPART_HOST);
    const std::string port = component(handle, CURLUPART_PORT);
    if (!port.empty()) result.append(":").append(port);
    return result;
}

std::string hostNameOf(const std::string& url) {
    return component(parsed(url), CURLUPART_HOST);
}

}  // namespace bm
