#include "engine/connection_share.h"

#include <algorithm>

namespace bm {

void ConnectionShare::reset(std::size_t limit) {
    m_limit = std::max<std::size_t>(1, limit);
    m_taken = 0;
    m_firstTold = 0;
    m_listeners.clear();
}

void ConnectionShare::give() {
    if (m_taken > 0) --m_taken;
    // A listener may listen anew while told; those are told next time.
    const std::size_t count = m_listeners.size();
    if (count == 0) return;
    const std::size_t first = m_firstTold++ % count;
    for (std::size_t i = 0; i < count && available(); ++i) m_listeners[(first + i) % count]();
}

}  // namespace bm
