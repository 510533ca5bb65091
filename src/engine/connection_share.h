#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace bm {

// The cycle's Connections limit, shared by every fetch of the document
// phase: its articles and the images a road fetches beside them. A party
// takes a connection for each fetch and gives it back when the fetch ends;
// each time one comes free, the parties waiting are told in turn, each
// told first in its turn, so images are fetched (and prepared, which takes
// the processor) while articles still are, rather than all after them.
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
    std::size_t m_firstTold = 0;  // counts the gives: whose turn it is to be told first
    std::vector<std::function<void()>> m_listeners;
};

}  // namespace bm
