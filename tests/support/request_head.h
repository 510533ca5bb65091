#pragma once

#include <string>

namespace bm::test {

// What a test server needs from an HTTP/1.1 request head.
struct RequestHead {
    std::string method;
    std::string target;  // as sent, query included
    std::string path;    // target without query, origin-form
    bool keepAlive = true;
};

// Reads the request line and the Connection header of head ("...\r\n\r\n").
RequestHead parseRequestHead(const std::string& head);

}  // namespace bm::test
