#pragma once

#include "support/client_socket.h"
#include "support/request_head.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace bm::test {

// The routes of HostileServer: each answers one request the way a broken or
// malicious web server would. Thread-safe: connections share one responder.
class HostileResponder {
public:
    void setPage(const std::string& name, const std::string& html);
    // Answers request on client; false when the connection must end afterwards.
    bool respond(const RequestHead& request, ClientSocket& client);

    // The 64 KB body of /binary (random bytes from a fixed seed, NULs included).
    static const std::string& binaryBody();

private:
    std::optional<std::string> page(const std::string& name) const;
    bool good(const RequestHead& request, ClientSocket& client);
    bool endless(ClientSocket& client);

    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_pages;
};

}  // namespace bm::test
