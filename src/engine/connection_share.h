#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace bm {

// The cycle's Connections limit, shared by every fetch of the document
// phase: its articles and the images a road fetches beside them. A party
// takes a connection for each fetch and gives it back when the fetch ends;
// each time one comes free, the parties waiting are told in the order they
// listened, so articles come before images.
class ConnectionShare {
public:
    void reset(std::size_t limit);
    bool available() const { return m_taken < m_limit; }
    void take() { ++m_taken; }
    void give();
    // freed is called each time a connection is given back.
    void listen(std::function<void()> freed) { m_listeners.push_back(std::move(freed)); }

private:
    std::size_t m_limit = 1;
    std::size_t m_taken = 0;
    std::vector<std::function<void()>> m_listeners;
};

}  // namespace bm
