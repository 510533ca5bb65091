/*
 * Parses just enough of an HTTP request head for a test server: the method and target from the
 * first line, a path with the query, scheme and authority removed, and whether the connection
 * stays open.
 */
#include "support/request_head.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace bm::test {

namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A client talking to a proxy sends the absolute form; the route is its path.
std::string originPath(const std::string& target) {
    std::string path = target.substr(0, target.find('?'));
    const auto scheme = path.find("://");
    if (scheme == std::string::npos) return path;
    const auto slash = path.find('/', scheme + 3);
    return slash == std::string::npos ? "/" : path.substr(slash);
}

}  // namespace

RequestHead parseRequestHead(const std::string& head) {
    RequestHead request;
    std::istringstream lines(head);
    std::string line, version;
    std::getline(lines, line);
    std::istringstream(line) >> request.method >> request.target >> version;
    request.path = originPath(request.target);
    // HTTP/1.0 defaults to closing and anything else to keep-alive; a Connection header overrides
    // either default.
    request.keepAlive = version != "HTTP/1.0";
    while (std::getline(lines, line)) {
        const std::string lower = lowerCase(line);
        // Lines are compared in lower case, so "Connection: Close" counts; when several Connection
        // headers come, the last one decides.
        if (lower.rfind("connection:", 0) == 0)
            request.keepAlive = lower.find("close") == std::string::npos;
    }
    return request;
}

}  // namespace bm::test
