#include "net/curl_transfer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <new>

#include "net/http_status.h"
#include "text/failure.h"

#ifndef BM_VERSION_TEXT
#define BM_VERSION_TEXT "0"
#endif

namespace bm {

namespace {

constexpr std::int64_t kMebibyte = 1024 * 1024;

void initCurlOnce() {
    // A function-local static is initialised exactly once, even with threads.
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK) throw Failure(result, curl_easy_strerror(result));
}

// The host of an address, with ":port" when the address names a port.
std::string hostOf(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(),
                                CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return {};
    std::string result;
    char* part = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        result = part;
        curl_free(part);
    }
    if (curl_url_get(handle.get(), CURLUPART_PORT, &part, 0) == CURLUE_OK) {
        result.append(":").append(part);
        curl_free(part);
    }
    return result;
}

std::string sizeText(std::int64_t bytes) {
    if (bytes > 0 && bytes % kMebibyte == 0) return std::to_string(bytes / kMebibyte) + " MiB";
    return std::to_string(bytes) + " bytes";
}

CurlTransfer* self(void* pointer) {
    return static_cast<CurlTransfer*>(pointer);
}

}  // namespace

// One fetch under way: marks the transfer busy and hands the easy handle
// back to libcurl's keeping whichever way the fetch ends.
class CurlTransfer::Fetch {
public:
    Fetch(CurlTransfer& owner, CURL* easy) : m_owner(owner), m_easy(easy) {
        m_owner.m_busy = true;
        m_owner.m_states.beginFetch();
        const CURLMcode added = curl_multi_add_handle(m_owner.m_multi, m_easy);
        if (added != CURLM_OK) {
            release();
            throw Failure(failure::kInternal, curl_multi_strerror(added));
        }
    }
    ~Fetch() { release(); }
    Fetch(const Fetch&) = delete;
    Fetch& operator=(const Fetch&) = delete;

private:
    void release() {
        if (!m_easy) return;
        // Closes that removing an unfinished transfer causes are no longer
        // part of a fetch.
        m_owner.m_states.endFetch();
        curl_multi_remove_handle(m_owner.m_multi, m_easy);
        curl_easy_cleanup(m_easy);
        m_easy = nullptr;
        m_owner.m_busy = false;
    }

    CurlTransfer& m_owner;
    CURL* m_easy;
};

CurlTransfer::CurlTransfer() {
    initCurlOnce();
    m_multi = curl_multi_init();
    if (!m_multi) throw Failure(CURLE_FAILED_INIT, curl_easy_strerror(CURLE_FAILED_INIT));
}

CurlTransfer::~CurlTransfer() {
    // Closes the kept-alive connections; their close hook still reaches this
    // object, which reports nothing outside a fetch.
    curl_multi_cleanup(m_multi);
}

void CurlTransfer::setAccessMode(int mode) {
    if (mode != DefaultAccess && mode != Direct && mode != NamedProxy)
        throw Failure(failure::kRefused, "Invalid access mode " + std::to_string(mode) + ".");
    m_accessMode = mode;
}

std::string CurlTransfer::fetchText(const std::string& url) {
    if (m_busy) throw Failure(failure::kRefused, "Another fetch is still under way.");
    if (m_accessMode == NamedProxy && m_proxyName.empty())
        throw Failure(failure::kInvalidArgument, "No proxy server is named.");
    m_requestUrl = url;
    m_hostName = hostOf(url);
    m_effectiveUrl.clear();
    m_body.clear();
    m_reason.clear();
    m_bodyTooLarge = false;
    m_errorBuffer[0] = '\0';

    CURL* easy = newEasy(url);
    Fetch fetch(*this, easy);
    return runFetch(easy);
}

CURL* CurlTransfer::newEasy(const std::string& url) {
    CURL* easy = curl_easy_init();
    if (!easy) throw Failure(CURLE_FAILED_INIT, curl_easy_strerror(CURLE_FAILED_INIT));
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Brindlemark/" BM_VERSION_TEXT);

    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, m_maxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_lowSpeedTime.count()));
    // Catches an announced length early; the write hook counts the rest.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");

    if (m_accessMode == NamedProxy) {
        curl_easy_setopt(easy, CURLOPT_PROXY, m_proxyName.c_str());
        // Every fetch means every fetch: no_proxy from the environment too.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    } else if (m_accessMode == Direct) {
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    }
    // The default mode leaves the proxy unset: libcurl then follows the
    // usual proxy environment variables.

    curl_easy_setopt(easy, CURLOPT_RESOLVER_START_FUNCTION, &onResolverStart);
    curl_easy_setopt(easy, CURLOPT_RESOLVER_START_DATA, this);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &onOpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &onCloseSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &onPrereq);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
    // The debug hook is libcurl's only word that the request went out.
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &onDebug);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    return easy;
}

std::string CurlTransfer::runFetch(CURL* easy) {
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        const CURLMcode performed = curl_multi_perform(m_multi, &running);
        if (performed != CURLM_OK)
            throw Failure(failure::kInternal, curl_multi_strerror(performed));
        bool done = false;
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                done = true;
                result = message->data.result;
            }
        }
        if (done) m_states.finished(result == CURLE_OK);
        deliverStates(easy);
        if (done) break;
        const CURLMcode polled =
            curl_multi_poll(m_multi, nullptr, 0, static_cast<int>(m_pollInterval.count()), nullptr);
        if (polled != CURLM_OK) throw Failure(failure::kInternal, curl_multi_strerror(polled));
        yieldToEvents();
    }

    char* effective = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        m_effectiveUrl = effective;
    if (result != CURLE_OK) throwTransportFailure(result);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400) throw Failure(status, httpFailureText(status, m_reason));
    return std::move(m_body);
}

void CurlTransfer::deliverStates(CURL* easy) {
    const std::vector<int> states = m_states.take();
    if (states.empty()) return;
    // After a redirect the current request is the one to the new address.
    char* current = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &current) == CURLE_OK && current)
        m_hostName = hostOf(current);
    for (const int state : states) notifyState(state);
}

void CurlTransfer::throwTransportFailure(CURLcode code) const {
    if (code == CURLE_FILESIZE_EXCEEDED || (code == CURLE_WRITE_ERROR && m_bodyTooLarge)) {
        throw Failure(CURLE_FILESIZE_EXCEEDED,
                      std::string(curl_easy_strerror(CURLE_FILESIZE_EXCEEDED)) +
                          ": the document is larger than " + sizeText(m_maxBodyBytes) + ".");
    }
    std::string description = curl_easy_strerror(code);
    std::string detail = m_errorBuffer;
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
    // libcurl's detail often ends with the general text already.
    if (detail.find(description) != std::string::npos)
        description = detail;
    else if (!detail.empty())
        description += ": " + detail;
    throw Failure(code, description);
}

// libcurl's hooks. Nothing may throw through libcurl, so each one catches
// and turns a failure into libcurl's own way of aborting.

int CurlTransfer::onResolverStart(void*, void*, void* pointer) {
    try {
        self(pointer)->m_states.resolverStarted();
        return 0;
    } catch (...) {
        return 1;
    }
}

curl_socket_t CurlTransfer::onOpenSocket(void* pointer, curlsocktype, curl_sockaddr* address) {
    // Close-on-exec, so programs this one starts do not inherit connections.
    const int fd = socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd < 0) return CURL_SOCKET_BAD;
    try {
        self(pointer)->m_states.socketOpened(fd);
    } catch (...) {
        close(fd);
        return CURL_SOCKET_BAD;
    }
    return fd;
}

int CurlTransfer::onCloseSocket(void* pointer, curl_socket_t fd) {
    try {
        self(pointer)->m_states.socketClosed(fd);
    } catch (...) {
        // The socket is closed below all the same.
    }
    return close(fd);
}

int CurlTransfer::onPrereq(void* pointer, char*, char*, int, int localPort) {
    try {
        self(pointer)->m_states.requestStarting(localPort);
        return CURL_PREREQFUNC_OK;
    } catch (...) {
        return CURL_PREREQFUNC_ABORT;
    }
}

int CurlTransfer::onDebug(CURL*, curl_infotype type, char*, size_t, void* pointer) {
    try {
        if (type == CURLINFO_HEADER_OUT) self(pointer)->m_states.requestSent();
    } catch (...) {
        // A lost state is no reason to fail the fetch.
    }
    return 0;
}

size_t CurlTransfer::onHeader(char* data, size_t size, size_t count, void* pointer) {
    CurlTransfer* transfer = self(pointer);
    const std::string_view line(data, size * count);
    try {
        transfer->m_states.responseStarted();
        // Every response of a redirect chain (or a proxy's tunnel answer)
        // starts with a status line; the last one is the document's.
        if (line.starts_with("HTTP/")) transfer->m_reason = reasonPhraseOf(line);
    } catch (...) {
        return 0;
    }
    return line.size();
}

size_t CurlTransfer::onWrite(char* data, size_t size, size_t count, void* pointer) {
    CurlTransfer* transfer = self(pointer);
    const size_t bytes = size * count;
    // Counted here, as decoded, because libcurl's own limit sees neither a
    // chunked nor a compressed body.
    if (static_cast<std::int64_t>(transfer->m_body.size() + bytes) > transfer->m_maxBodyBytes) {
        transfer->m_bodyTooLarge = true;
        return 0;
    }
    try {
        transfer->m_body.append(data, bytes);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return bytes;
}

}  // namespace bm
