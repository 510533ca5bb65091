#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "net/transfer.h"
#include "net/transfer_states.h"

namespace bm {

// The transfer component over libcurl's multi interface, driven on the
// caller's thread: fetchText polls in short steps and calls the yield hook
// between them, so a window stays live while it waits.
class CurlTransfer : public Transfer {
public:
    static constexpr std::chrono::milliseconds kConnectTimeout{30'000};
    static constexpr std::chrono::seconds kLowSpeedTime{60};
    static constexpr std::int64_t kMaxBodyBytes = std::int64_t{64} * 1024 * 1024;
    static constexpr long kMaxRedirects = 10;
    static constexpr std::chrono::milliseconds kPollInterval{30};

    CurlTransfer();
    ~CurlTransfer() override;
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    void setRequestUrl(const std::string& url) override { m_requestUrl = url; }
    std::string requestUrl() const override { return m_requestUrl; }

    // Throws Failure: the HTTP status for a status of 400 or more, libcurl's
    // code for a transport failure, failure::kRefused while another fetch
    // of this object is under way (the yield hook may lead back here).
    std::string fetchText(const std::string& url) override;

    std::string hostName() const override { return m_hostName; }
    std::string effectiveUrl() const override { return m_effectiveUrl; }

    void setProxyName(const std::string& hostPort) override { m_proxyName = hostPort; }
    std::string proxyName() const override { return m_proxyName; }
    // 0 system default (proxy environment variables, else direct), 1 direct,
    // 2 through proxyName. Anything else throws Failure(failure::kRefused).
    void setAccessMode(int mode) override;
    int accessMode() const override { return m_accessMode; }

    // Limits, the program's defaults above; tests shrink them.
    void setConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }
    // A transfer moving less than one byte a second for this long fails.
    void setLowSpeedTime(std::chrono::seconds time) { m_lowSpeedTime = time; }
    // A body (as decoded) larger than this fails.
    void setMaxBodyBytes(std::int64_t bytes) { m_maxBodyBytes = bytes; }
    void setMaxRedirects(long count) { m_maxRedirects = count; }
    void setPollInterval(std::chrono::milliseconds interval) { m_pollInterval = interval; }

private:
    class Fetch;

    CURL* newEasy(const std::string& url);
    std::string runFetch(CURL* easy);
    void deliverStates(CURL* easy);
    [[noreturn]] void throwTransportFailure(CURLcode code) const;

    static int onResolverStart(void*, void*, void* self);
    static curl_socket_t onOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
    static int onCloseSocket(void* self, curl_socket_t fd);
    static int onPrereq(void* self, char*, char*, int, int localPort);
    static int onDebug(CURL*, curl_infotype type, char*, size_t, void* self);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onWrite(char* data, size_t size, size_t count, void* self);

    CURLM* m_multi = nullptr;
    TransferStates m_states;
    bool m_busy = false;

    std::string m_requestUrl;
    std::string m_hostName;
    std::string m_effectiveUrl;
    std::string m_proxyName;
    int m_accessMode = DefaultAccess;

    std::chrono::milliseconds m_connectTimeout = kConnectTimeout;
    std::chrono::seconds m_lowSpeedTime = kLowSpeedTime;
    std::int64_t m_maxBodyBytes = kMaxBodyBytes;
    long m_maxRedirects = kMaxRedirects;
    std::chrono::milliseconds m_pollInterval = kPollInterval;

    // Per fetch.
    std::string m_body;
    std::string m_reason;
    bool m_bodyTooLarge = false;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
};

}  // namespace bm
