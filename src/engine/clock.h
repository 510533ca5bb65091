#pragma once

#include "text/date_tokens.h"

namespace bm {

class Clock {
public:
    virtual ~Clock() = default;
    // Today's local date.
    virtual CivilDate today() const = 0;
    // Seconds on a monotonic clock, for elapsed times and waits.
    virtual double monotonicSeconds() const = 0;
};

class SystemClock : public Clock {
public:
    CivilDate today() const override;
    double monotonicSeconds() const override;
};

}  // namespace bm
