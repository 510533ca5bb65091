#pragma once

#include <vector>

namespace bm {

// Turns libcurl's hooks into one fetch's numbered transfer states, in fetch
// order. The hooks run inside libcurl; the states wait here and are handed
// out afterwards, so no outside handler ever runs inside libcurl.
class FetchStates {
public:
    void resolverStarted();
    // A socket of this fetch's connect attempt. Further sockets of the same
    // attempt (another address family tried alongside) add nothing.
    void socketOpened();
    // The request is about to be written, on a connection just made (fresh)
    // or reused.
    void requestStarting(bool freshConnection);
    void requestSent();
    void responseStarted();
    // A connection this fetch used was closed; reported before the next
    // state, since the close may come before libcurl says more.
    void connectionClosed();
    void finished(bool ok);

    // The states queued since the last call, oldest first.
    std::vector<int> take();
    // The state queued last, 0 before any.
    int last() const { return m_last; }

private:
    void push(int state);
    void flushCloses();

    int m_last = 0;
    int m_pendingCloses = 0;
    std::vector<int> m_queue;
};

}  // namespace bm
