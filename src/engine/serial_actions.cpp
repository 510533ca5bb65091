/*
 * Queues the action. Unless a run is already draining the queue, it runs every waiting action in
 * order until none remain.
 */
#include "engine/serial_actions.h"

namespace bm {

void SerialActions::run(std::function<void()> action) {
    m_waiting.push_back(std::move(action));
    if (m_running) return;
    m_running = true;
    // Done clears m_running even if an action throws, so a later call can drain the queue.
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{m_running};
    while (!m_waiting.empty()) {
        std::function<void()> next = std::move(m_waiting.front());
        m_waiting.pop_front();
        next();
    }
}

}  // namespace bm
