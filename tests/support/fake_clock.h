#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/clock.h"

namespace bm::test {

// A clock that moves only when told to. Its calls wait until the test runs
// them; running one moves the clock to its time.
class FakeClock : public Clock {
public:
    CivilDate today() const override { return date; }
    double monotonicSeconds() const override { return seconds; }
    std::unique_ptr<ScheduledCall> callAfter(double delay, std::function<void()> call) override;

    // Moves the clock to the earliest waiting call and makes it; false when
    // no call waits.
    bool runNext();
    // runNext(), but only when the earliest call is due within seconds from
    // now: the waits of a step, not a deadline far ahead.
    bool runNextWithin(double seconds);
    // Makes, in time order, every call due within delta seconds from now,
    // also those they schedule, and ends at now + delta.
    void advance(double delta);
    std::size_t waiting() const;

    CivilDate date{2001, 3, 5};
    double seconds = 1000.0;

private:
    struct Entry {
        double due;
        std::uint64_t order;
        std::function<void()> call;
        std::shared_ptr<bool> armed;
    };
    // The index of the earliest armed entry, or -1.
    int earliest() const;

    std::vector<Entry> m_calls;
    std::uint64_t m_order = 0;
};

}  // namespace bm::test
