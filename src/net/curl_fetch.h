#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/body_budget.h"
#include "net/cookie_file.h"
#include "net/fetch_watch.h"
#include "net/redirect_guard.h"
#include "net/socket_ledger.h"
#include "net/transfer.h"
#include "net/transfer_states.h"
#include "text/page_limits.h"

namespace bm {

// The limits every fetch runs under.
struct TransferLimits {
    std::chrono::milliseconds connectTimeout{30'000};
    // A fetch awaiting an answer that receives nothing for this long fails.
    std::chrono::seconds stallTime{60};
    // A fetch that takes longer than this, however fast it moves, fails.
    std::chrono::seconds fetchTime{120};
    // A body (as decoded) larger than this fails.
    std::int64_t maxBodyBytes = kMaxPageBytes;
    // The bodies of all fetches under way hold at most about this much; past
    // it, later fetches wait for earlier ones to end.
    std::int64_t bodiesInFlight = std::int64_t{128} * 1024 * 1024;
    long maxRedirects = 10;
    // The certificates to trust; empty: the system's trust store.
    std::string caFile;
};

// How fetches reach the web.
struct AccessSetting {
    int mode = Transfer::DefaultAccess;
    std::string proxyName;
};

// One fetch: a libcurl easy handle with its hooks and what they gather. The
// owner adds the handle to its multi handle and removes it before the fetch
// goes.
class CurlFetch {
public:
    // Throws Failure when the handle cannot be made.
    CurlFetch(const FetchRequest& request, const TransferLimits& limits,
              const AccessSetting& access, SocketLedger& ledger, BodyBudget& budget,
              BodyBudget::Serial serial);
    ~CurlFetch();
    CurlFetch(const CurlFetch&) = delete;
    CurlFetch& operator=(const CurlFetch&) = delete;

    CURL* easy() const { return m_easy; }

    // The states queued so far, and the host of the current request.
    struct StateNews {
        std::vector<int> states;
        std::string host;
    };
    StateNews takeStates();
    // Marks the end: Complete or Error joins the queued states.
    void finish(CURLcode code);
    // What the fetch gave, once it has ended with code.
    FetchResult result(CURLcode code);

    // The time limit the fetch has passed at now, if any.
    std::optional<TimeLimit> limitPassed(FetchWatch::Clock::time_point now) const {
        return m_watch.passed(now);
    }
    // The transfer stops the fetch at limit; the result names it.
    void stoppedAt(TimeLimit limit) { m_stoppedAt = limit; }
    // Whether the fetch waits for room in the transfer's body budget.
    bool waitsForRoom() const { return m_waitsForRoom; }
    // Lets a waiting fetch go on; it may wait again at once.
    void goOn();

private:
    void setOptions(const FetchRequest& request, const TransferLimits& limits,
                    const AccessSetting& access);
    // The address of the request under way (after a redirect, its target).
    std::string currentUrl() const;

    static int onResolverStart(void*, void*, void* self);
    static curl_socket_t onOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
    static int onPrereq(void* self, char*, char*, int, int localPort);
    static int onDebug(CURL*, curl_infotype type, char*, size_t, void* self);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onWrite(char* data, size_t size, size_t count, void* self);
    void reserveAnnouncedBody();
    // Gives the request about to go to url the site's cookies for it.
    void setCookiesFor(const std::string& url);

    CURL* m_easy = nullptr;
    curl_slist* m_headers = nullptr;
    SocketLedger& m_ledger;
    BodyBudget& m_budget;
    BodyBudget::Serial m_serial;
    bool m_waitsForRoom = false;
    FetchStates m_states;
    FetchWatch m_watch;
    RedirectGuard m_guard;
    std::shared_ptr<const CookieFile> m_cookies;
    std::optional<TimeLimit> m_stoppedAt;
    std::int64_t m_maxBodyBytes;

    std::string m_body;
    std::string m_reason;
    std::string m_contentType;
    std::string m_etag;
    std::string m_lastModified;
    std::string m_location;
    std::string m_url;
    std::string m_host;  // of the last request that named one
    long m_maxRedirects = 0;
    bool m_statusLineSeen = false;
    bool m_bodyTooLarge = false;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
};

}  // namespace bm
