/*
 * Queues a fetch's states as libcurl's hooks report them. push() records each state as the last
 * one, but first flushes any pending closes as Disconnecting and Disconnected pairs. take() drains
 * the queue.
 */
#include "net/transfer_states.h"

#include <utility>

#include "net/transfer.h"

namespace bm {

void FetchStates::resolverStarted() {
    push(Transfer::LookingUp);
}

void FetchStates::socketOpened() {
    // A second socket of the same attempt finds Connecting already last and adds nothing.
    if (m_last == Transfer::Connecting) return;
    push(Transfer::HostFound);
    push(Transfer::Connecting);
}

void FetchStates::requestStarting(bool freshConnection) {
    // A reused connection skips Connected.
    if (freshConnection) push(Transfer::Connected);
    push(Transfer::Sending);
}

void FetchStates::requestSent() {
    // Each of these follows only its own predecessor, so a repeated or early hook adds nothing.
    if (m_last == Transfer::Sending) push(Transfer::RequestSent);
}

void FetchStates::responseStarted() {
    if (m_last == Transfer::RequestSent) push(Transfer::Receiving);
}

void FetchStates::connectionClosed() {
    // Counted and not queued, so the close appears just before the next state pushed.
    ++m_pendingCloses;
}

void FetchStates::finished(bool ok) {
    if (ok) {
        // The socket closes inside libcurl before the finished transfer is
        // reported, but the response was complete before the close.
        m_queue.push_back(Transfer::ResponseReceived);
        m_last = Transfer::ResponseReceived;
        push(Transfer::Complete);
    } else {
        push(Transfer::Error);
    }
}

std::vector<int> FetchStates::take() {
    // The queue is left empty, while m_last stays as it was.
    return std::exchange(m_queue, {});
}

void FetchStates::push(int state) {
    flushCloses();
    m_queue.push_back(state);
    m_last = state;
}

void FetchStates::flushCloses() {
    for (; m_pendingCloses > 0; --m_pendingCloses) {
        m_queue.push_back(Transfer::Disconnecting);
        m_queue.push_back(Transfer::Disconnected);
    }
}

}  // namespace bm
