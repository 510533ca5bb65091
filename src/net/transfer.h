#pragma once

#include <functional>
#include <string>

namespace bm {

// The web transfer component as the cycle, the update check and the window
// see it. fetchText throws Failure (number, description) when a fetch fails.
class Transfer {
public:
    // State codes delivered to the state handler, in fetch order.
    enum State {
        LookingUp = 1,
        HostFound = 2,
        Connecting = 3,
        Connected = 4,
        Sending = 5,
        RequestSent = 6,
        Receiving = 7,
        ResponseReceived = 8,
        Disconnecting = 9,
        Disconnected = 10,
        Error = 11,
        Complete = 12,
    };
    enum AccessMode { DefaultAccess = 0, Direct = 1, NamedProxy = 2 };

    virtual ~Transfer() = default;

    virtual void setRequestUrl(const std::string& url) = 0;
    virtual std::string requestUrl() const = 0;

    // Blocks the caller until the whole document has arrived, calling the
    // yield hook between polls so the window stays live. Returns the body
    // as the server sent it.
    virtual std::string fetchText(const std::string& url) = 0;

    // The host of the current or last request, with ":port" when the
    // address names one.
    virtual std::string hostName() const = 0;

    // The address the last document was finally fetched from (after
    // redirects); links on it resolve against this.
    virtual std::string effectiveUrl() const = 0;

    virtual void setProxyName(const std::string& hostPort) = 0;
    virtual std::string proxyName() const = 0;
    virtual void setAccessMode(int mode) = 0;
    virtual int accessMode() const = 0;

    // Called with each state code, on the caller's thread, while fetching.
    void setStateHandler(std::function<void(int)> handler) { m_stateHandler = std::move(handler); }
    // Called between polls while a fetch is under way.
    void setYield(std::function<void()> yield) { m_yield = std::move(yield); }

protected:
    void notifyState(int state) {
        if (m_stateHandler) m_stateHandler(state);
    }
    void yieldToEvents() {
        if (m_yield) m_yield();
    }

private:
    std::function<void(int)> m_stateHandler;
    std::function<void()> m_yield;
};

}  // namespace bm
