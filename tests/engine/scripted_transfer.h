#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/transfer.h"
#include "text/failure.h"

namespace bm::test {

// A transfer component that answers from a script: address -> page, or
// address -> failure. An address not in the script fails like a refused
// connection. Every fetch is recorded.
class ScriptedTransfer : public Transfer {
public:
    void page(const std::string& address, std::string body);
    void fail(const std::string& address, long number, std::string description);
    // The page at address is delivered from finalAddress (a redirect).
    void redirect(const std::string& address, const std::string& finalAddress);

    void setRequestUrl(const std::string& url) override;
    std::string requestUrl() const override { return m_requestUrl; }
    std::string fetchText(const std::string& url) override;
    std::string hostName() const override;
    std::string effectiveUrl() const override { return m_effectiveUrl; }
    void setProxyName(const std::string& hostPort) override { m_proxy = hostPort; }
    std::string proxyName() const override { return m_proxy; }
    void setAccessMode(int mode) override { m_accessMode = mode; }
    int accessMode() const override { return m_accessMode; }

    std::vector<std::string> fetched;
    // Runs at the start of every fetch, with its address.
    std::function<void(const std::string&)> onFetch;
    // Makes setRequestUrl throw for the given address.
    std::function<bool(const std::string&)> refuseRequestUrl;

private:
    struct Reply {
        std::string body;
        std::optional<Failure> failure;
    };
    std::map<std::string, Reply> m_replies;
    std::map<std::string, std::string> m_redirects;
    std::string m_requestUrl;
    std::string m_effectiveUrl;
    std::string m_proxy;
    int m_accessMode = DefaultAccess;
};

}  // namespace bm::test
