#pragma once

#include <curl/curl.h>

#include <QTimer>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "net/curl_fetch.h"
#include "net/curl_multi_driver.h"
#include "net/socket_ledger.h"
#include "net/transfer.h"

namespace bm {

// The transfer over one libcurl multi handle, driven by the Qt event loop of
// the thread that made it (CurlMultiDriver), so any number of fetches run at
// once and the caller never waits. Connections are kept alive and reused, and
// HTTP/2 multiplexes where the server offers it. Destroy it on its thread,
// never from inside one of its own callbacks.
class CurlTransfer final : public Transfer {
public:
    static constexpr int kDefaultConnectionsPerHost = 8;
    // How often the time limits of the fetches are looked at.
    static constexpr std::chrono::milliseconds kWatchInterval{250};

    CurlTransfer();
    ~CurlTransfer() override;
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    FetchId start(const FetchRequest& request, Done done, StateHandler states = {}) override;
    void cancel(FetchId id) override;

    void setProxyName(const std::string& hostPort) override { m_access.proxyName = hostPort; }
    std::string proxyName() const override { return m_access.proxyName; }
    // 0 system default (proxy environment variables, else direct), 1 direct,
    // 2 through proxyName. Anything else throws Failure(failure::kRefused).
    void setAccessMode(int mode) override;
    int accessMode() const override { return m_access.mode; }

    // Limits of the fetches started from now on.
    void setLimits(const TransferLimits& limits) {
        m_limits = limits;
        m_budget.setLimit(limits.bodiesInFlight);
    }
    const TransferLimits& limits() const { return m_limits; }
    // At most this many connections to one host at a time.
    void setConnectionsPerHost(int connections);

    // Fetches started and not yet ended.
    std::size_t fetchesUnderWay() const { return m_fetches.size(); }

private:
    struct Fetch {
        std::unique_ptr<CurlFetch> handle;  // null: failed before it started
        Done done;
        StateHandler states;
        FetchResult earlyResult;  // the failure of a fetch that never started
    };
    struct Ended {
        FetchId id;
        Fetch fetch;
        FetchResult result;
    };

    void failLater(FetchId id, Fetch fetch, Failure failure);
    void deliverEarly(FetchId id);
    void afterAction();
    Ended takeEnded(std::map<FetchId, Fetch>::iterator found, CURLcode code);
    void reportStates();
    void deliver(std::vector<Ended> ended);
    void watchLimits();
    bool anyLimitPassed() const;
    // Fetches that waited for room in the body budget go on while it has some.
    void letWaitingFetchesGoOn();

    // The driver closes the kept-alive connections as it goes, and their
    // close hook reaches the ledger: the ledger goes after it.
    SocketLedger m_ledger;
    BodyBudget m_budget{TransferLimits().bodiesInFlight};
    CurlMultiDriver m_driver;
    QTimer m_limitWatch;
    std::map<FetchId, Fetch> m_fetches;
    // Ended fetches whose callbacks have not run yet; cancel() takes them out.
    std::set<FetchId> m_undelivered;
    FetchId m_lastId = 0;
    AccessSetting m_access;
    TransferLimits m_limits;
};

}  // namespace bm
