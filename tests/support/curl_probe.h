#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <string>

namespace bm::test {

// Settings of one CurlProbe fetch; the defaults fetch once, without redirects.
struct ProbeOptions {
    long timeoutMs = 4000;
    std::size_t bodyCap = 0;     // > 0: the write callback refuses bytes past it
    bool decodeContent = false;  // CURLOPT_ACCEPT_ENCODING ""
    long lowSpeedSeconds = 0;    // > 0: abort below 1 byte/s for that long
    bool followRedirects = false;
    long maxRedirects = 5;
    std::string redirectProtocols;  // CURLOPT_REDIR_PROTOCOLS_STR when set
    curl_off_t maxFileSize = 0;     // CURLOPT_MAXFILESIZE_LARGE when > 0
    std::string caInfo;             // CURLOPT_CAINFO when set
    std::string resolve;            // one CURLOPT_RESOLVE entry when set
};

struct ProbeResult {
    CURLcode code = CURLE_OK;
    std::string error;  // the error buffer, or curl_easy_strerror when it is empty
    long status = 0;    // last HTTP status
    std::string body;   // the first MiB of what reached the write callback
    std::size_t received = 0;
    double seconds = 0;
};

// Plain libcurl easy-handle fetches, to show what the test servers do to a client.
// One handle for all fetches, so its connection cache shows keep-alive.
class CurlProbe {
public:
    CurlProbe();
    ~CurlProbe();
    CurlProbe(const CurlProbe&) = delete;
    CurlProbe& operator=(const CurlProbe&) = delete;

    ProbeResult fetch(const std::string& url, const ProbeOptions& options = {});

private:
    void apply(const ProbeOptions& options);

    CURL* m_handle;
    curl_slist* m_resolve = nullptr;
};

}  // namespace bm::test
