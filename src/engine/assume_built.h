#pragma once

#include "engine/build_phase.h"
#include "engine/clock.h"
#include "engine/desk.h"

namespace bm {

// Stands in for the converter until it is wired in: every package counts as
// built at once, and the success status is shown as the converter would.
class AssumeBuilt : public BuildPhase {
public:
    AssumeBuilt(Desk& desk, Clock& clock) : m_desk(desk), m_clock(clock) {}

    BuildOutcome buildPackage() override;
    void reportSuccess(double cycleStart) override;

private:
    Desk& m_desk;
    Clock& m_clock;
};

}  // namespace bm
