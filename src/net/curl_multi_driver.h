#pragma once

#include <curl/curl.h>

#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <vector>

class QSocketNotifier;

namespace bm {

// One libcurl multi handle driven by the Qt event loop of the thread that
// made it: socket notifiers and a timer hand libcurl its events
// (curl_multi_socket_action), so the transfers added to it run while the
// caller never waits. After each action it calls afterAction, which reads
// the ended transfers with takeEnded(). Destroy it on its thread, never from
// inside afterAction; remove the easy handles of the owner first.
class CurlMultiDriver {
public:
    // A transfer libcurl has finished with, and how it ended.
    struct Ended {
        CURL* easy;
        CURLcode code;
    };

    // Throws Failure when libcurl cannot be set up.
    explicit CurlMultiDriver(std::function<void()> afterAction);
    ~CurlMultiDriver();
    CurlMultiDriver(const CurlMultiDriver&) = delete;
    CurlMultiDriver& operator=(const CurlMultiDriver&) = delete;

    CURLM* multi() const { return m_multi; }
    // The parent of the notifiers and the timer: a context for the owner's
    // own queued calls, gone with the driver.
    QObject* context() { return &m_context; }
    // The transfers that ended since the last call, in libcurl's order.
    std::vector<Ended> takeEnded();
    // Has libcurl look at every socket now, whatever the notifiers said
    // (the event loop may have been busy elsewhere), then calls afterAction.
    void readEverySocket();

private:
    struct Watch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    void socketReady(curl_socket_t socket, int events);
    void timedOut();
    void watchSocket(curl_socket_t socket, int what);
    void unwatchSocket(curl_socket_t socket);
    QSocketNotifier* notifier(QSocketNotifier*& slot, curl_socket_t socket, bool read);

    static int onSocket(CURL*, curl_socket_t socket, int what, void* self, void*);
    static int onTimer(CURLM*, long timeoutMs, void* self);

    // The context of every notifier and timer; it goes last.
    QObject m_context;
    QTimer m_timer;
    std::function<void()> m_afterAction;
    CURLM* m_multi = nullptr;
    std::map<curl_socket_t, Watch> m_watches;
};

// libcurl's global set-up, done once for the process; throws Failure when
// it fails.
void initCurlOnce();

}  // namespace bm
