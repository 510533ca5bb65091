#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/transfer.h"

namespace bm::test {

// A transfer that answers from a script, when the test says so. Started
// fetches wait until delivered; delivering one gives its handler the states
// of a plain fetch (1 to 8, then 12, or 11 for a failure) and then its
// result. An address not in the script fails like a refused connection.
class FakeTransfer : public Transfer {
public:
    // A 200 reply.
    void page(const std::string& address, std::string body,
              std::string contentType = "text/html; charset=utf-8");
    void fail(const std::string& address, long number, std::string description);
    // The reply of finalAddress, as if address had redirected there.
    void redirect(const std::string& address, const std::string& finalAddress);
    // A fetch of address never ends by itself (a stalled server).
    void stall(const std::string& address);
    // Any reply, as it stands.
    void reply(const std::string& address, FetchResult result);

    FetchId start(const FetchRequest& request, Done done, StateHandler states = {}) override;
    void cancel(FetchId id) override;
    void setProxyName(const std::string& hostPort) override { m_proxy = hostPort; }
    std::string proxyName() const override { return m_proxy; }
    void setAccessMode(int mode) override { m_accessMode = mode; }
    int accessMode() const override { return m_accessMode; }

    // Ends the oldest waiting fetch that is not stalled; false when none.
    bool deliverNext();
    // Ends the newest waiting fetch that is not stalled; false when none.
    bool deliverNewest();
    // Ends waiting fetches, oldest first, also those started meanwhile,
    // until none is left that is not stalled.
    void deliverAll();
    // Fetches started and neither ended nor cancelled.
    std::size_t waiting() const { return m_waiting.size(); }

    // Every request started, in order.
    std::vector<FetchRequest> requests;
    std::vector<std::string> fetched;    // their addresses
    std::vector<std::string> cancelled;  // addresses of cancelled fetches
    std::size_t mostAtOnce = 0;          // the most fetches waiting at one time
    // Runs at the start of every fetch, with its address.
    std::function<void(const std::string&)> onStart;

private:
    struct Waiting {
        FetchId id;
        std::string address;
        Done done;
        StateHandler states;
    };
    bool deliver(std::size_t index);
    FetchResult resultFor(const std::string& address) const;

    std::map<std::string, FetchResult> m_replies;
    std::map<std::string, std::string> m_redirects;
    std::map<std::string, bool> m_stalled;
    std::deque<Waiting> m_waiting;
    FetchId m_lastId = 0;
    std::string m_proxy;
    int m_accessMode = DefaultAccess;
};

// The host ("host:port") of an address.
std::string hostOfAddress(const std::string& address);

}  // namespace bm::test
