#pragma once

#include "engine/clock.h"

namespace bm::test {

// A clock that moves only when told to.
class FakeClock : public Clock {
public:
    CivilDate today() const override { return date; }
    double monotonicSeconds() const override { return seconds; }

    CivilDate date{2001, 3, 5};
    double seconds = 1000.0;
};

}  // namespace bm::test
