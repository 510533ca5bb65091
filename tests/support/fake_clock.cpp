/*
 * Keeps scheduled calls in a list with a due time and a sequence number, and runs them only when
 * the test steps the clock. Each entry shares an armed flag with the handle callAfter returns;
 * destroying the handle clears the flag, so a dropped call is skipped and later swept out. Calls
 * due at the same time run in the order they were scheduled.
 */
#include "support/fake_clock.h"

#include <algorithm>

namespace bm::test {

namespace {

class FakeCall final : public ScheduledCall {
public:
    explicit FakeCall(std::shared_ptr<bool> armed) : m_armed(std::move(armed)) {}
    ~FakeCall() override { *m_armed = false; }

private:
    std::shared_ptr<bool> m_armed;
};

}  // namespace

std::unique_ptr<ScheduledCall> FakeClock::callAfter(double delay, std::function<void()> call) {
    auto armed = std::make_shared<bool>(true);
    // A negative delay counts as zero, so a call is never due before now.
    m_calls.push_back({seconds + std::max(0.0, delay), m_order++, std::move(call), armed});
    return std::make_unique<FakeCall>(std::move(armed));
}

int FakeClock::earliest() const {
    int best = -1;
    for (int i = 0; i < static_cast<int>(m_calls.size()); ++i) {
        const Entry& entry = m_calls[i];
        if (!*entry.armed) continue;
        if (best < 0 || entry.due < m_calls[best].due ||
            (entry.due == m_calls[best].due && entry.order < m_calls[best].order))
            best = i;
    }
    return best;
}

bool FakeClock::runNext() {
    // Cancelled and already-run entries are swept out so the list does not keep growing.
    std::erase_if(m_calls, [](const Entry& entry) { return !*entry.armed; });
    const int next = earliest();
    if (next < 0) return false;
    Entry entry = std::move(m_calls[next]);
    m_calls.erase(m_calls.begin() + next);
    // Time never moves back, even if the test set seconds past this call's due time.
    seconds = std::max(seconds, entry.due);
    // Made once: the call counts as done even while it runs.
    *entry.armed = false;
    entry.call();
    return true;
}

bool FakeClock::runNextWithin(double delta) {
    std::erase_if(m_calls, [](const Entry& entry) { return !*entry.armed; });
    const int next = earliest();
    if (next < 0 || m_calls[next].due > seconds + delta) return false;
    return runNext();
}

void FakeClock::advance(double delta) {
    const double end = seconds + delta;
    // earliest() is asked again after each call, so calls that a run call schedules within end
    // also run here.
    for (int next = earliest(); next >= 0 && m_calls[next].due <= end; next = earliest()) runNext();
    seconds = std::max(seconds, end);
}

std::size_t FakeClock::waiting() const {
    return std::count_if(m_calls.begin(), m_calls.end(),
                         [](const Entry& entry) { return *entry.armed; });
}

}  // namespace bm::test
