/*
 * Wraps one libcurl easy handle for tests that fetch a URL and inspect the outcome. Each fetch
 * resets the handle, applies ProbeOptions and streams the body through writeToSink into a
 * ProbeResult. It then records the curl code, HTTP status, elapsed seconds and error text. The
 * probe owns its resolve list and frees it when the list is replaced or the probe is destroyed.
 */
#include "support/curl_probe.h"

#include <chrono>
#include <stdexcept>

namespace bm::test {

namespace {

constexpr std::size_t keptBody = std::size_t{1} << 20;

struct Sink {
    ProbeResult* result;
    std::size_t cap;
};

std::size_t writeToSink(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t length = size * count;
    // A bodyCap of 0 means no limit. Returning fewer bytes than offered makes libcurl abort with a
    // write error: with a cap of 1000 and 900 bytes received, a 200-byte chunk ends the transfer.
    if (sink->cap > 0 && sink->result->received + length > sink->cap) return 0;
    sink->result->received += length;
    std::string& body = sink->result->body;
    // received counts every byte, but body keeps only the first MiB.
    if (body.size() < keptBody) body.append(data, std::min(length, keptBody - body.size()));
    return length;
}

}  // namespace

CurlProbe::CurlProbe() : m_handle(curl_easy_init()) {
    if (!m_handle) throw std::runtime_error("curl_easy_init failed");
}

CurlProbe::~CurlProbe() {
    curl_easy_cleanup(m_handle);
    curl_slist_free_all(m_resolve);
}

void CurlProbe::apply(const ProbeOptions& options) {
    // Reset so that no option from an earlier fetch carries over.
    curl_easy_reset(m_handle);
    curl_easy_setopt(m_handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_handle, CURLOPT_PROXY, "");  // ignore any proxy in the environment
    curl_easy_setopt(m_handle, CURLOPT_TIMEOUT_MS, options.timeoutMs);
    // An empty string asks for every encoding libcurl supports and decodes the response.
    if (options.decodeContent) curl_easy_setopt(m_handle, CURLOPT_ACCEPT_ENCODING, "");
    if (options.lowSpeedSeconds > 0) {
        curl_easy_setopt(m_handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(m_handle, CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds);
    }
    curl_easy_setopt(m_handle, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
    curl_easy_setopt(m_handle, CURLOPT_MAXREDIRS, options.maxRedirects);
    if (!options.redirectProtocols.empty())
        curl_easy_setopt(m_handle, CURLOPT_REDIR_PROTOCOLS_STR, options.redirectProtocols.c_str());
    if (options.maxFileSize > 0)
        curl_easy_setopt(m_handle, CURLOPT_MAXFILESIZE_LARGE, options.maxFileSize);
    if (!options.caInfo.empty()) curl_easy_setopt(m_handle, CURLOPT_CAINFO, options.caInfo.c_str());
    curl_slist_free_all(m_resolve);
    m_resolve =
        options.resolve.empty() ? nullptr : curl_slist_append(nullptr, options.resolve.c_str());
    // The list must outlive curl_easy_perform, so it lives in m_resolve rather than in a local.
    curl_easy_setopt(m_handle, CURLOPT_RESOLVE, m_resolve);
}

ProbeResult CurlProbe::fetch(const std::string& url, const ProbeOptions& options) {
    apply(options);
    ProbeResult result;
    Sink sink{&result, options.bodyCap};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(m_handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(m_handle, CURLOPT_WRITEFUNCTION, writeToSink);
    curl_easy_setopt(m_handle, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(m_handle, CURLOPT_ERRORBUFFER, errorBuffer);
    const auto start = std::chrono::steady_clock::now();
    result.code = curl_easy_perform(m_handle);
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &result.status);
    result.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result.code);
    // Cleared before returning so the handle never points at this stack buffer.
    curl_easy_setopt(m_handle, CURLOPT_ERRORBUFFER, nullptr);
    return result;
}

}  // namespace bm::test
