/*
 * Runs a libcurl multi handle from the Qt event loop. libcurl's socket callback (onSocket) keeps
 * up to one read and one write QSocketNotifier per socket in m_watches, and its timer callback
 * arms the single-shot m_timer. Each notifier activation, timer expiry or readEverySocket call
 * passes the event to curl_multi_socket_action and then calls afterAction, where the owner
 * collects finished transfers with takeEnded. Every notifier and the timer's connection live under
 * m_context, so they go with the driver.
 */
#include "net/curl_multi_driver.h"

#include <QSocketNotifier>
#include <utility>

#include "text/failure.h"

namespace bm {

namespace {

CurlMultiDriver* driverOf(void* pointer) {
    return static_cast<CurlMultiDriver*>(pointer);
}

}  // namespace

void initCurlOnce() {
    // A function-local static is initialised exactly once, even with threads.
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    // The static keeps the failing code, so every later call throws again without retrying the
    // set-up.
    if (result != CURLE_OK) throw Failure(result, curl_easy_strerror(result));
}

CurlMultiDriver::CurlMultiDriver(std::function<void()> afterAction)
    : m_afterAction(std::move(afterAction)) {
    initCurlOnce();
    m_multi = curl_multi_init();
    if (!m_multi) throw Failure(CURLE_FAILED_INIT, curl_easy_strerror(CURLE_FAILED_INIT));
    // The callbacks get this as their data pointer, which is why the driver is neither copied nor
    // moved.
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_context, [this] { timedOut(); });
}

CurlMultiDriver::~CurlMultiDriver() {
    // Closes the kept-alive connections; their sockets are unwatched below.
    curl_multi_cleanup(m_multi);
    m_multi = nullptr;
    while (!m_watches.empty()) unwatchSocket(m_watches.begin()->first);
}

std::vector<CurlMultiDriver::Ended> CurlMultiDriver::takeEnded() {
    std::vector<Ended> ended;
    int queued = 0;
    // Each message read is removed from libcurl's queue, so a transfer is reported once; messages
    // other than CURLMSG_DONE are dropped.
    while (CURLMsg* message = curl_multi_info_read(m_multi, &queued))
        if (message->msg == CURLMSG_DONE)
            ended.push_back({message->easy_handle, message->data.result});
    return ended;
}

void CurlMultiDriver::readEverySocket() {
    // The sockets are copied first because each action may call onSocket, which inserts into or
    // erases from m_watches during the loop.
    std::vector<curl_socket_t> sockets;
    for (const auto& [socket, watch] : m_watches) sockets.push_back(socket);
    for (const curl_socket_t socket : sockets) {
        int running = 0;
        // No events named: libcurl looks at the socket itself.
        curl_multi_socket_action(m_multi, socket, 0, &running);
    }
    m_afterAction();
}

void CurlMultiDriver::socketReady(curl_socket_t socket, int events) {
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    m_afterAction();
}

void CurlMultiDriver::timedOut() {
    int running = 0;
    curl_multi_socket_action(m_multi, CURL_SOCKET_TIMEOUT, 0, &running);
    m_afterAction();
}

void CurlMultiDriver::watchSocket(curl_socket_t socket, int what) {
    Watch& watch = m_watches[socket];
    // For example, CURL_POLL_OUT on a socket that has a read notifier disables that notifier and
    // creates or enables the write one.
    const bool wantRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool wantWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    // A notifier is made only when first wanted; once made it is kept and only disabled, so a
    // later change of direction reuses it.
    if (wantRead || watch.read) notifier(watch.read, socket, true)->setEnabled(wantRead);
    if (wantWrite || watch.write) notifier(watch.write, socket, false)->setEnabled(wantWrite);
}

QSocketNotifier* CurlMultiDriver::notifier(QSocketNotifier*& slot, curl_socket_t socket,
                                           bool read) {
    // The fixed CURL_CSELECT flag bound here tells libcurl which direction became ready.
    if (slot) return slot;
    slot = new QSocketNotifier(socket, read ? QSocketNotifier::Read : QSocketNotifier::Write,
                               &m_context);
    const int events = read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
    QObject::connect(slot, &QSocketNotifier::activated, &m_context,
                     [this, socket, events] { socketReady(socket, events); });
    return slot;
}

void CurlMultiDriver::unwatchSocket(curl_socket_t socket) {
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

// A return value of 0 tells libcurl the callback succeeded.
int CurlMultiDriver::onSocket(CURL*, curl_socket_t socket, int what, void* pointer, void*) {
    if (what == CURL_POLL_REMOVE)
        driverOf(pointer)->unwatchSocket(socket);
    else
        driverOf(pointer)->watchSocket(socket, what);
    return 0;
}

int CurlMultiDriver::onTimer(CURLM*, long timeoutMs, void* pointer) {
    QTimer& timer = driverOf(pointer)->m_timer;
    // A timeout of -1 means libcurl wants no timer; 0 still starts the timer, so the action runs
    // on the next pass of the event loop.
    if (timeoutMs < 0)
        timer.stop();
    else
        timer.start(static_cast<int>(timeoutMs));
    return 0;
}

}  // namespace bm
