/*
 * Holds scripted replies, redirects and stalls per address, and a queue of started fetches that
 * end only when the test delivers them. Delivery follows at most one redirect, looks up the reply
 * (or a refused-connection failure), replays connection states to the state handler with the final
 * host, then calls done. Cancelling an id that is unknown or already delivered does nothing.
 */
#include "support/fake_transfer.h"

#include <algorithm>

namespace bm::test {

std::string hostOfAddress(const std::string& address) {
    const std::size_t start = address.find("://");
    if (start == std::string::npos) return {};
    const std::size_t end = address.find_first_of("/?#", start + 3);
    return address.substr(start + 3, end == std::string::npos ? end : end - start - 3);
}

void FakeTransfer::page(const std::string& address, std::string body, std::string contentType) {
    FetchResult result;
    result.body = std::move(body);
    result.contentType = std::move(contentType);
    result.status = 200;
    reply(address, std::move(result));
}

void FakeTransfer::fail(const std::string& address, long number, std::string description) {
    FetchResult result;
    result.failure = Failure(number, std::move(description));
    reply(address, std::move(result));
}

void FakeTransfer::redirect(const std::string& address, const std::string& finalAddress) {
    // Only one hop: the target is not itself looked up in the redirects.
    m_redirects[address] = finalAddress;
}

void FakeTransfer::stall(const std::string& address) {
    m_stalled[address] = true;
}

void FakeTransfer::reply(const std::string& address, FetchResult result) {
    m_replies[address] = std::move(result);
}

Transfer::FetchId FakeTransfer::start(const FetchRequest& request, Done done, StateHandler states) {
    requests.push_back(request);
    fetched.push_back(request.url);
    if (onStart) onStart(request.url);
    const FetchId id = ++m_lastId;
    m_waiting.push_back({id, request.url, std::move(done), std::move(states)});
    // Counted after the push, so the count includes this fetch.
    mostAtOnce = std::max(mostAtOnce, m_waiting.size());
    return id;
}

void FakeTransfer::cancel(FetchId id) {
    const auto found = std::find_if(m_waiting.begin(), m_waiting.end(),
                                    [id](const Waiting& waiting) { return waiting.id == id; });
    if (found == m_waiting.end()) return;
    cancelled.push_back(found->address);
    m_waiting.erase(found);
}

bool FakeTransfer::deliverNext() {
    for (std::size_t i = 0; i < m_waiting.size(); ++i)
        if (!m_stalled.contains(m_waiting[i].address)) return deliver(i);
    return false;
}

bool FakeTransfer::deliverNewest() {
    for (std::size_t i = m_waiting.size(); i-- > 0;)
        if (!m_stalled.contains(m_waiting[i].address)) return deliver(i);
    return false;
}

void FakeTransfer::deliverAll() {
    // deliver runs done at once, so any fetches it starts join m_waiting and are picked up by
    // later passes.
    while (deliverNext()) {
    }
}

bool FakeTransfer::deliver(std::size_t index) {
    // Removed from the queue before any callback runs, so handlers may start or cancel fetches
    // without disturbing this one.
    Waiting waiting = std::move(m_waiting[index]);
    m_waiting.erase(m_waiting.begin() + static_cast<std::ptrdiff_t>(index));
    FetchResult result = resultFor(waiting.address);
    if (waiting.states) {
        const std::string host = hostOfAddress(result.finalUrl);
        // Only a failure with no HTTP status ends in the Error state; a failure that carries a
        // status walks the full sequence.
        const bool failed = result.failure && result.status == 0;
        const std::vector<int> states =
            failed ? std::vector<int>{LookingUp, HostFound, Connecting, Error}
                   : std::vector<int>{LookingUp,   HostFound, Connecting,       Connected, Sending,
                                      RequestSent, Receiving, ResponseReceived, Complete};
        for (const int state : states) waiting.states(state, host);
    }
    waiting.done(std::move(result));
    return true;
}

FetchResult FakeTransfer::resultFor(const std::string& address) const {
    const auto redirect = m_redirects.find(address);
    // An address that redirects takes its target's reply, and finalUrl reports the target.
    const std::string& final = redirect == m_redirects.end() ? address : redirect->second;
    const auto found = m_replies.find(final);
    FetchResult result;
    if (found == m_replies.end()) {
        result.failure = Failure(7, "Couldn't connect to server");
    } else {
        result = found->second;
    }
    result.finalUrl = final;
    return result;
}

}  // namespace bm::test
