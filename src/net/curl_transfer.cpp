#include "net/curl_transfer.h"

#include <QSocketNotifier>
#include <algorithm>
#include <utility>

#include "text/failure.h"

namespace bm {

namespace {

void initCurlOnce() {
    // A function-local static is initialised exactly once, even with threads.
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK) throw Failure(result, curl_easy_strerror(result));
}

CurlTransfer* self(void* pointer) {
    return static_cast<CurlTransfer*>(pointer);
}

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

CurlTransfer::CurlTransfer() {
    initCurlOnce();
    m_multi = curl_multi_init();
    if (!m_multi) throw Failure(CURLE_FAILED_INIT, curl_easy_strerror(CURLE_FAILED_INIT));
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    setConnectionsPerHost(kDefaultConnectionsPerHost);
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_context, [this] { timedOut(); });
}

CurlTransfer::~CurlTransfer() {
    std::vector<FetchId> ids;
    for (const auto& [id, fetch] : m_fetches) ids.push_back(id);
    for (const FetchId id : ids) cancel(id);
    // Closes the kept-alive connections; their close hook still reaches the
    // ledger, which tells nobody now.
    curl_multi_cleanup(m_multi);
    m_multi = nullptr;
    while (!m_watches.empty()) unwatchSocket(m_watches.begin()->first);
}

void CurlTransfer::setAccessMode(int mode) {
    if (mode != DefaultAccess && mode != Direct && mode != NamedProxy)
        throw Failure(failure::kRefused, "Invalid access mode " + std::to_string(mode) + ".");
    m_access.mode = mode;
}

void CurlTransfer::setConnectionsPerHost(int connections) {
    curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(connections));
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
        fetch.handle = std::make_unique<CurlFetch>(request, m_limits, m_access, m_ledger);
    } catch (const Failure& failure) {
        failLater(id, std::move(fetch), failure);
        return id;
    }
    const CURLMcode added = curl_multi_add_handle(m_multi, fetch.handle->easy());
    if (added != CURLM_OK) {
        fetch.handle.reset();
        failLater(id, std::move(fetch), Failure(failure::kInternal, curl_multi_strerror(added)));
        return id;
    }
    // Adding the handle has set libcurl's timer; the fetch begins when it fires.
    m_fetches.emplace(id, std::move(fetch));
    return id;
}

void CurlTransfer::failLater(FetchId id, Fetch fetch, Failure failure) {
    fetch.earlyResult.failure = std::move(failure);
    m_fetches.emplace(id, std::move(fetch));
    QTimer::singleShot(0, &m_context, [this, id] { deliverEarly(id); });
}

void CurlTransfer::deliverEarly(FetchId id) {
    const auto found = m_fetches.find(id);
    if (found == m_fetches.end()) return;  // cancelled meanwhile
    Fetch fetch = std::move(found->second);
    m_fetches.erase(found);
    if (fetch.done) callGuarded([&] { fetch.done(std::move(fetch.earlyResult)); });
}

void CurlTransfer::cancel(FetchId id) {
    const auto found = m_fetches.find(id);
    if (found == m_fetches.end()) return;
    Fetch fetch = std::move(found->second);
    m_fetches.erase(found);
    if (fetch.handle) curl_multi_remove_handle(m_multi, fetch.handle->easy());
}

void CurlTransfer::socketReady(curl_socket_t socket, int events) {
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    afterAction();
}

void CurlTransfer::timedOut() {
    int running = 0;
    curl_multi_socket_action(m_multi, CURL_SOCKET_TIMEOUT, 0, &running);
    afterAction();
}

// The ended fetches leave the map before any callback runs, and every
// callback finds the others by id again: a callback may start or cancel
// fetches, or run a nested event loop that comes back here.
void CurlTransfer::afterAction() {
    struct Ended {
        FetchId id;
        Fetch fetch;
        FetchResult result;
    };
    std::vector<Ended> ended;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        void* handle = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &handle);
        const auto found = std::find_if(m_fetches.begin(), m_fetches.end(), [&](const auto& entry) {
            return entry.second.handle.get() == handle;
        });
        if (found == m_fetches.end()) continue;
        const FetchId id = found->first;
        Fetch fetch = std::move(found->second);
        m_fetches.erase(found);
        const CURLcode code = message->data.result;
        fetch.handle->finish(code);
        FetchResult result = fetch.handle->result(code);
        curl_multi_remove_handle(m_multi, fetch.handle->easy());
        ended.push_back({id, std::move(fetch), std::move(result)});
    }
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
    for (Ended& end : ended) {
        const CurlFetch::StateNews news = end.fetch.handle->takeStates();
        end.fetch.handle.reset();
        if (end.fetch.states)
            for (const int state : news.states)
                callGuarded([&] { end.fetch.states(state, news.host); });
        if (end.fetch.done) callGuarded([&] { end.fetch.done(std::move(end.result)); });
    }
}

void CurlTransfer::watchSocket(curl_socket_t socket, int what) {
    Watch& watch = m_watches[socket];
    const bool wantRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool wantWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    if (wantRead || watch.read) notifier(watch.read, socket, true)->setEnabled(wantRead);
    if (wantWrite || watch.write) notifier(watch.write, socket, false)->setEnabled(wantWrite);
}

QSocketNotifier* CurlTransfer::notifier(QSocketNotifier*& slot, curl_socket_t socket, bool read) {
    if (slot) return slot;
    slot = new QSocketNotifier(socket, read ? QSocketNotifier::Read : QSocketNotifier::Write,
                               &m_context);
    const int events = read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
    QObject::connect(slot, &QSocketNotifier::activated, &m_context,
                     [this, socket, events] { socketReady(socket, events); });
    return slot;
}

void CurlTransfer::unwatchSocket(curl_socket_t socket) {
    const auto found = m_watches.find(socket);
    if (found == m_watches.end()) return;
    // libcurl says so from inside socketReady, which may be a slot of the
    // very notifier: it is disabled now and deleted once the event is over.
    for (QSocketNotifier* notifier : {found->second.read, found->second.write}) {
        if (!notifier) continue;
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    m_watches.erase(found);
}

int CurlTransfer::onSocket(CURL*, curl_socket_t socket, int what, void* pointer, void*) {
    if (what == CURL_POLL_REMOVE)
        self(pointer)->unwatchSocket(socket);
    else
        self(pointer)->watchSocket(socket, what);
    return 0;
}

int CurlTransfer::onTimer(CURLM*, long timeoutMs, void* pointer) {
    QTimer& timer = self(pointer)->m_timer;
    if (timeoutMs < 0)
        timer.stop();
    else
        timer.start(static_cast<int>(timeoutMs));
    return 0;
}

}  // namespace bm
