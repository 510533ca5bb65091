#pragma once

#include <functional>
#include <memory>

#include "text/date_tokens.h"

namespace bm {

// A call the clock will make later; dropping it cancels the call.
class ScheduledCall {
public:
    virtual ~ScheduledCall() = default;
};

// Time: today's date, a monotonic clock for elapsed times, and calls after a
// delay, so dates, midnight and waits are testable.
class Clock {
public:
    virtual ~Clock() = default;
    // Today's local date.
    virtual CivilDate today() const = 0;
    // Seconds on a monotonic clock, for elapsed times and waits.
    virtual double monotonicSeconds() const = 0;
    // Calls call once, from the event loop of this thread, after seconds;
    // never from inside callAfter itself.
    virtual std::unique_ptr<ScheduledCall> callAfter(double seconds,
                                                     std::function<void()> call) = 0;
};

// The system's clock; calls go through the Qt event loop.
class SystemClock : public Clock {
public:
    CivilDate today() const override;
    double monotonicSeconds() const override;
    std::unique_ptr<ScheduledCall> callAfter(double seconds, std::function<void()> call) override;
};

}  // namespace bm
