#include "net/curl_fetch.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <new>

#include "net/http_status.h"
#include "net/transfer_failure.h"
#include "net/url_host.h"
#include "text/ascii.h"

#ifndef BM_VERSION_TEXT
#define BM_VERSION_TEXT "0"
#endif

namespace bm {

namespace {

CurlFetch* fetchOf(void* pointer) {
    return static_cast<CurlFetch*>(pointer);
}

// The value of a "Name: value" header line when its name is name.
bool headerValue(std::string_view line, std::string_view name, std::string& value) {
    if (line.size() <= name.size() || line[name.size()] != ':' ||
        !ascii::startsWithIgnoringCase(line, name))
        return false;
    value.assign(ascii::trimBlanks(line.substr(name.size() + 1)));
    return true;
}

// Registered on every handle with the ledger as its data: libcurl keeps the
// hook with the connection, which may outlive the fetch that opened it.
int onCloseSocket(void* ledger, curl_socket_t fd) {
    try {
        static_cast<SocketLedger*>(ledger)->closed(fd);
    } catch (...) {
        // The socket is closed below all the same.
    }
    return close(fd);
}

// libcurl's default access follows these; any of them may send a request
// through a proxy.
bool environmentNamesProxy() {
    for (const char* name :
         {"http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

RedirectGuard::Route routeOf(const AccessSetting& access) {
    if (access.mode == Transfer::NamedProxy) return {false, true};
    if (access.mode == Transfer::Direct) return {true, false};
    return {true, environmentNamesProxy()};
}

FetchWatch::Clock::time_point now() {
    return FetchWatch::Clock::now();
}

}  // namespace

CurlFetch::CurlFetch(const FetchRequest& request, const TransferLimits& limits,
                     const AccessSetting& access, SocketLedger& ledger, BodyBudget& budget,
                     BodyBudget::Serial serial)
    : m_ledger(ledger),
      m_budget(budget),
      m_serial(serial),
      m_watch(limits.stallTime, limits.fetchTime),
      m_guard(request.url, routeOf(access), request.ledFrom),
      m_cookies(request.cookies),
      m_maxBodyBytes(
          std::min(request.maxBodyBytes.value_or(limits.maxBodyBytes), limits.maxBodyBytes)),
      m_url(request.url),
      m_host(hostOf(request.url)),
      m_maxRedirects(limits.maxRedirects) {
    m_easy = curl_easy_init();
    if (!m_easy) throw Failure(CURLE_FAILED_INIT, curl_easy_strerror(CURLE_FAILED_INIT));
    setOptions(request, limits, access);
    m_budget.opened(m_serial);
}

CurlFetch::~CurlFetch() {
    m_budget.closed(m_serial);
    m_ledger.forget(&m_states);
    curl_easy_cleanup(m_easy);
    curl_slist_free_all(m_headers);
}

void CurlFetch::setOptions(const FetchRequest& request, const TransferLimits& limits,
                           const AccessSetting& access) {
    CURL* easy = m_easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Brindlemark/" BM_VERSION_TEXT);

    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(limits.connectTimeout.count()));
    // Catches an announced length early; the write hook counts the rest.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    if (!limits.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, limits.caFile.c_str());
    // Over TLS, wait for the first connection to tell whether it multiplexes
    // (HTTP/2) rather than open one connection per fetch; plain HTTP is
    // HTTP/1.1 here and would only lose time waiting.
    if (ascii::startsWithIgnoringCase(request.url, "https:"))
        curl_easy_setopt(easy, CURLOPT_PIPEWAIT, 1L);

    if (!request.ifNoneMatch.empty())
        m_headers = curl_slist_append(m_headers, ("If-None-Match: " + request.ifNoneMatch).c_str());
    if (!request.ifModifiedSince.empty())
        m_headers =
            curl_slist_append(m_headers, ("If-Modified-Since: " + request.ifModifiedSince).c_str());
    if (m_headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_headers);

    if (access.mode == Transfer::NamedProxy) {
        curl_easy_setopt(easy, CURLOPT_PROXY, access.proxyName.c_str());
        // Every fetch means every fetch: no_proxy from the environment too.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    } else if (access.mode == Transfer::Direct) {
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    }
    // The default mode leaves the proxy unset: libcurl then follows the
    // usual proxy environment variables.

    curl_easy_setopt(easy, CURLOPT_RESOLVER_START_FUNCTION, &onResolverStart);
    curl_easy_setopt(easy, CURLOPT_RESOLVER_START_DATA, this);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &onOpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &onCloseSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, &m_ledger);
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
}

std::string CurlFetch::currentUrl() const {
    char* url = nullptr;
    if (curl_easy_getinfo(m_easy, CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK || !url) return {};
    return url;
}

CurlFetch::StateNews CurlFetch::takeStates() {
    StateNews news{m_states.take(), {}};
    if (news.states.empty()) return news;
    // After a redirect the current request is the one to the new address;
    // a redirect that was refused (file://, ftp://) talked to nobody new.
    char* current = nullptr;
    if (curl_easy_getinfo(m_easy, CURLINFO_EFFECTIVE_URL, &current) == CURLE_OK && current &&
        (ascii::startsWithIgnoringCase(current, "http://") ||
         ascii::startsWithIgnoringCase(current, "https://"))) {
        const std::string host = hostOf(current);
        if (!host.empty()) m_host = host;
    }
    news.host = m_host;
    return news;
}

void CurlFetch::finish(CURLcode code) {
    m_states.finished(code == CURLE_OK);
}

FetchResult CurlFetch::result(CURLcode code) {
    FetchResult result;
    char* effective = nullptr;
    if (curl_easy_getinfo(m_easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        result.finalUrl = effective;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &result.status);
    result.contentType = m_contentType;
    result.etag = m_etag;
    result.lastModified = m_lastModified;
    result.origin = m_guard.origin();
    if (code != CURLE_OK) {
        TransferFailureFacts facts;
        facts.code = code;
        facts.detail = m_errorBuffer;
        facts.url = m_url;
        facts.location = m_location;
        facts.statusLineSeen = m_statusLineSeen;
        facts.bodyStarted = !m_body.empty();
        facts.bodyTooLarge = m_bodyTooLarge;
        facts.maxBodyBytes = m_maxBodyBytes;
        facts.maxRedirects = m_maxRedirects;
        facts.passedLimit = m_stoppedAt;
        if (m_stoppedAt)
            facts.limitSeconds = static_cast<long>(m_watch.limit(*m_stoppedAt).count());
        facts.refusedRedirect = m_guard.refusedUrl();
        result.failure = transferFailure(facts);
    } else if (result.status >= 400)
        result.failure = Failure(result.status, httpFailureText(result.status, m_reason));
    else
        result.body = std::move(m_body);
    return result;
}

// libcurl's hooks. Nothing may throw through libcurl, so each one catches
// and turns a failure into libcurl's own way of aborting.

int CurlFetch::onResolverStart(void*, void*, void* pointer) {
    try {
        CurlFetch* fetch = fetchOf(pointer);
        fetch->m_watch.connecting(now());
        fetch->m_states.resolverStarted();
        return 0;
    } catch (...) {
        return 1;
    }
}

curl_socket_t CurlFetch::onOpenSocket(void* pointer, curlsocktype, curl_sockaddr* address) {
    CurlFetch* fetch = fetchOf(pointer);
    try {
        // Refused before a single packet goes to the address.
        if (!fetch->m_guard.allowsConnection(address->addr, address->addrlen, fetch->currentUrl()))
            return CURL_SOCKET_BAD;
        fetch->m_watch.connecting(now());
    } catch (...) {
        return CURL_SOCKET_BAD;
    }
    // Close-on-exec, so programs this one starts do not inherit connections.
    const int fd = socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd < 0) return CURL_SOCKET_BAD;
    try {
        fetch->m_ledger.opened(fd, &fetch->m_states);
        fetch->m_states.socketOpened();
    } catch (...) {
        close(fd);
        return CURL_SOCKET_BAD;
    }
    return fd;
}

int CurlFetch::onPrereq(void* pointer, char* peerIp, char*, int, int localPort) {
    try {
        CurlFetch* fetch = fetchOf(pointer);
        // A kept connection opens no socket: the peer is judged here too.
        if (!fetch->m_guard.allowsRequest(peerIp ? peerIp : "", fetch->currentUrl()))
            return CURL_PREREQFUNC_ABORT;
        fetch->setCookiesFor(fetch->currentUrl());
        fetch->m_watch.requestStarting(now());
        const std::optional<bool> fresh = fetch->m_ledger.requestOn(localPort, &fetch->m_states);
        fetch->m_states.requestStarting(
            fresh.value_or(fetch->m_states.last() == Transfer::Connecting));
        return CURL_PREREQFUNC_OK;
    } catch (...) {
        return CURL_PREREQFUNC_ABORT;
    }
}

int CurlFetch::onDebug(CURL*, curl_infotype type, char*, size_t, void* pointer) {
    try {
        CurlFetch* fetch = fetchOf(pointer);
        if (type == CURLINFO_HEADER_OUT) fetch->m_states.requestSent();
        // Raw bytes as they arrive, of every answer of a redirect chain.
        if (type == CURLINFO_HEADER_IN || type == CURLINFO_DATA_IN || type == CURLINFO_SSL_DATA_IN)
            fetch->m_watch.arrived(now());
    } catch (...) {
        // A lost state is no reason to fail the fetch.
    }
    return 0;
}

size_t CurlFetch::onHeader(char* data, size_t size, size_t count, void* pointer) {
    CurlFetch* fetch = fetchOf(pointer);
    const std::string_view line(data, size * count);
    try {
        fetch->m_states.responseStarted();
        // Every response of a redirect chain (or a proxy's tunnel answer)
        // starts with a status line; the last one is the document's.
        if (line.starts_with("HTTP/")) {
            fetch->m_statusLineSeen = true;
            fetch->m_reason = reasonPhraseOf(line);
            fetch->m_contentType.clear();
            fetch->m_etag.clear();
            fetch->m_lastModified.clear();
            fetch->m_location.clear();
        } else if (!headerValue(line, "Content-Type", fetch->m_contentType) &&
                   !headerValue(line, "ETag", fetch->m_etag) &&
                   !headerValue(line, "Location", fetch->m_location)) {
            headerValue(line, "Last-Modified", fetch->m_lastModified);
        }
    } catch (...) {
        return 0;
    }
    return line.size();
}

// Worked out for each request of the chain, just before it goes: a cookie
// set for the whole fetch would follow a redirect to another path or host.
// libcurl copies the text, and builds the request after this hook.
void CurlFetch::setCookiesFor(const std::string& url) {
    if (!m_cookies) return;
    const std::string header = m_cookies->headerFor(url, std::time(nullptr));
    curl_easy_setopt(m_easy, CURLOPT_COOKIE, header.empty() ? nullptr : header.c_str());
}

// A body that says its length is given its buffer at once: grown by
// doubling, a 60 MB page would take up to twice its size. A compressed body
// announces the compressed length, so this only ever helps.
void CurlFetch::reserveAnnouncedBody() {
    curl_off_t announced = -1;
    if (curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK)
        return;
    if (announced > 0 && announced <= m_maxBodyBytes)
        m_body.reserve(static_cast<std::size_t>(announced));
}

void CurlFetch::goOn() {
    if (!m_waitsForRoom) return;
    m_waitsForRoom = false;
    m_watch.resumed(now());
    curl_easy_pause(m_easy, CURLPAUSE_CONT);
}

size_t CurlFetch::onWrite(char* data, size_t size, size_t count, void* pointer) {
    CurlFetch* fetch = fetchOf(pointer);
    const size_t bytes = size * count;
    // Counted here, as decoded, because libcurl's own limit sees neither a
    // chunked nor a compressed body.
    if (static_cast<std::int64_t>(fetch->m_body.size() + bytes) > fetch->m_maxBodyBytes) {
        fetch->m_bodyTooLarge = true;
        return 0;
    }
    if (!fetch->m_budget.take(fetch->m_serial, static_cast<std::int64_t>(bytes))) {
        // libcurl hands the same bytes again once the fetch goes on.
        fetch->m_waitsForRoom = true;
        fetch->m_watch.paused(now());
        return CURL_WRITEFUNC_PAUSE;
    }
    try {
        if (fetch->m_body.empty()) fetch->reserveAnnouncedBody();
        fetch->m_body.append(data, bytes);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return bytes;
}

}  // namespace bm
