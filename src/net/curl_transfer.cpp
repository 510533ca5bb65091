#include "net/curl_transfer.h"

#include <algorithm>
#include <utility>

#include "net/fetch_watch.h"
#include "text/failure.h"

namespace bm {

namespace {

// A callback of the caller must not end the event loop's delivery of
// everything else: what it throws is dropped here.
template <class Call>
void callGuarded(Call&& call) {
    try {
        call();
    } catch (...) {
    }
}

}  // namespace

CurlTransfer::CurlTransfer() : m_driver([this] { afterAction(); }) {
    setConnectionsPerHost(kDefaultConnectionsPerHost);
    m_limitWatch.setInterval(kWatchInterval);
    QObject::connect(&m_limitWatch, &QTimer::timeout, m_driver.context(),
                     [this] { watchLimits(); });
}

CurlTransfer::~CurlTransfer() {
    std::vector<FetchId> ids;
    for (const auto& [id, fetch] : m_fetches) ids.push_back(id);
    for (const FetchId id : ids) cancel(id);
    // The driver then closes the kept-alive connections; their close hook
    // still reaches the ledger, which tells nobody now.
}

void CurlTransfer::setAccessMode(int mode) {
    if (mode != DefaultAccess && mode != Direct && mode != NamedProxy)
        throw Failure(failure::kRefused, "Invalid access mode " + std::to_string(mode) + ".");
    m_access.mode = mode;
}

void CurlTransfer::setConnectionsPerHost(int connections) {
    curl_multi_setopt(m_driver.multi(), CURLMOPT_MAX_HOST_CONNECTIONS,
                      static_cast<long>(connections));
}

Transfer::FetchId CurlTransfer::start(const FetchRequest& request, Done done, StateHandler states) {
    const FetchId id = ++m_lastId;
    Fetch fetch{nullptr, std::move(done), std::move(states), {}};
    if (m_access.mode == NamedProxy && m_access.proxyName.empty()) {
        failLater(id, std::move(fetch),
                  Failure(failure::kInvalidArgument, "No proxy server is named."));
        return id;
    }
    try {
        fetch.handle =
            std::make_unique<CurlFetch>(request, m_limits, m_access, m_ledger, m_budget, id);
    } catch (const Failure& failure) {
        failLater(id, std::move(fetch), failure);
        return id;
    }
    const CURLMcode added = curl_multi_add_handle(m_driver.multi(), fetch.handle->easy());
    if (added != CURLM_OK) {
        fetch.handle.reset();
        failLater(id, std::move(fetch), Failure(failure::kInternal, curl_multi_strerror(added)));
        return id;
    }
    // Adding the handle has set libcurl's timer; the fetch begins when it fires.
    m_fetches.emplace(id, std::move(fetch));
    if (!m_limitWatch.isActive()) m_limitWatch.start();
    return id;
}

void CurlTransfer::failLater(FetchId id, Fetch fetch, Failure failure) {
    fetch.earlyResult.failure = std::move(failure);
    m_fetches.emplace(id, std::move(fetch));
    QTimer::singleShot(0, m_driver.context(), [this, id] { deliverEarly(id); });
}

void CurlTransfer::deliverEarly(FetchId id) {
    const auto found = m_fetches.find(id);
    if (found == m_fetches.end()) return;  // cancelled meanwhile
    Fetch fetch = std::move(found->second);
    m_fetches.erase(found);
    if (fetch.done) callGuarded([&] { fetch.done(std::move(fetch.earlyResult)); });
}

void CurlTransfer::cancel(FetchId id) {
    m_undelivered.erase(id);
    const auto found = m_fetches.find(id);
    if (found == m_fetches.end()) return;
    Fetch fetch = std::move(found->second);
    m_fetches.erase(found);
    if (fetch.handle) curl_multi_remove_handle(m_driver.multi(), fetch.handle->easy());
    fetch.handle.reset();
    letWaitingFetchesGoOn();
}

void CurlTransfer::letWaitingFetchesGoOn() {
    std::vector<FetchId> waiting;
    for (const auto& [id, entry] : m_fetches)
        if (entry.handle && entry.handle->waitsForRoom()) waiting.push_back(id);
    // Each asks the budget again with its next bytes: the oldest fetch always
    // goes on, the others wait again while there is no room.
    for (const FetchId id : waiting) {
        // Going on may hand bytes over at once, and may end the fetch.
        const auto found = m_fetches.find(id);
        if (found != m_fetches.end() && found->second.handle) found->second.handle->goOn();
    }
}

// The ended fetches leave the map before any callback runs, and every
// callback finds the others by id again: a callback may start or cancel
// fetches, or run a nested event loop that comes back here.
void CurlTransfer::afterAction() {
    std::vector<Ended> ended;
    for (const CurlMultiDriver::Ended& message : m_driver.takeEnded()) {
        void* handle = nullptr;
        curl_easy_getinfo(message.easy, CURLINFO_PRIVATE, &handle);
        const auto found = std::find_if(m_fetches.begin(), m_fetches.end(), [&](const auto& entry) {
            return entry.second.handle.get() == handle;
        });
        if (found == m_fetches.end()) continue;
        ended.push_back(takeEnded(found, message.code));
    }
    deliver(std::move(ended));
}

CurlTransfer::Ended CurlTransfer::takeEnded(std::map<FetchId, Fetch>::iterator found,
                                            CURLcode code) {
    const FetchId id = found->first;
    Fetch fetch = std::move(found->second);
    m_fetches.erase(found);
    fetch.handle->finish(code);
    FetchResult result = fetch.handle->result(code);
    curl_multi_remove_handle(m_driver.multi(), fetch.handle->easy());
    return {id, std::move(fetch), std::move(result)};
}

void CurlTransfer::reportStates() {
    std::vector<FetchId> running;
    for (const auto& [id, entry] : m_fetches)
        if (entry.handle) running.push_back(id);
    for (const FetchId id : running) {
        const auto found = m_fetches.find(id);
        if (found == m_fetches.end()) continue;
        const StateHandler handler = found->second.states;
        const CurlFetch::StateNews news = found->second.handle->takeStates();
        for (const int state : news.states) {
            // A handler may cancel the fetch: then it hears nothing more.
            if (!handler || !m_fetches.contains(id)) break;
            callGuarded([&] { handler(state, news.host); });
        }
    }
}

// An ended fetch may still be cancelled by a callback that runs before its
// own, and then hears nothing.
void CurlTransfer::deliver(std::vector<Ended> ended) {
    for (const Ended& end : ended) m_undelivered.insert(end.id);
    reportStates();
    for (Ended& end : ended) {
        const CurlFetch::StateNews news = end.fetch.handle->takeStates();
        end.fetch.handle.reset();
        for (const int state : news.states) {
            if (!end.fetch.states || !m_undelivered.contains(end.id)) break;
            callGuarded([&] { end.fetch.states(state, news.host); });
        }
        if (m_undelivered.erase(end.id) && end.fetch.done)
            callGuarded([&] { end.fetch.done(std::move(end.result)); });
    }
    if (!ended.empty()) letWaitingFetchesGoOn();
}

void CurlTransfer::watchLimits() {
    if (m_fetches.empty()) {
        m_limitWatch.stop();
        return;
    }
    if (!anyLimitPassed()) return;
    // The event loop may have been busy elsewhere: what arrived meanwhile
    // goes to libcurl before any fetch is judged.
    m_driver.readEverySocket();
    const FetchWatch::Clock::time_point now = FetchWatch::Clock::now();
    std::vector<Ended> ended;
    for (auto next = m_fetches.begin(); next != m_fetches.end();) {
        const auto current = next++;
        if (!current->second.handle) continue;
        const std::optional<TimeLimit> limit = current->second.handle->limitPassed(now);
        if (!limit) continue;
        current->second.handle->stoppedAt(*limit);
        ended.push_back(takeEnded(current, CURLE_OPERATION_TIMEDOUT));
    }
    deliver(std::move(ended));
}

bool CurlTransfer::anyLimitPassed() const {
    const FetchWatch::Clock::time_point now = FetchWatch::Clock::now();
    return std::any_of(m_fetches.begin(), m_fetches.end(), [&](const auto& entry) {
        return entry.second.handle && entry.second.handle->limitPassed(now);
    });
}

}  // namespace bm
