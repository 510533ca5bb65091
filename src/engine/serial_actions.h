#pragma once

#include <deque>
#include <functional>

namespace bm {

// Runs a cycle's actions one at a time, in the order they come. An action
// that arrives while another runs (from the event loop of a message box
// that action shows) waits until that one has ended: a cycle never sees its
// own steps overlap.
class SerialActions {
public:
    void run(std::function<void()> action);

    // A callback that runs call(args...) as an action.
    template <class... Args>
    std::function<void(Args...)> wrap(std::function<void(Args...)> call) {
        return [this, call = std::move(call)](Args... args) {
            run([call, ... args = std::move(args)]() mutable { call(std::move(args)...); });
        };
    }

private:
    std::deque<std::function<void()>> m_waiting;
    bool m_running = false;
};

}  // namespace bm
