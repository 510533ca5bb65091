#pragma once

namespace bm {

enum class BuildOutcome { Built, Stopped };

// The phase after the book source is written: has the package built.
class BuildPhase {
public:
    virtual ~BuildPhase() = default;
    // Attempts until the package exists (Built) or a stop test finds
    // allStop set (Stopped). Step failures go through the error policy.
    virtual BuildOutcome buildPackage() = 0;
    // The success status; cycleStart is Clock::monotonicSeconds() at the
    // start of the index phase.
    virtual void reportSuccess(double cycleStart) = 0;
};

}  // namespace bm
