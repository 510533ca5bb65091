/*
 * Reports every package as built unless Stop was pressed, then shows the success status with the
 * cycle's elapsed time.
 */
#include "engine/assume_built.h"

#include <cstdio>

namespace bm {

BuildOutcome AssumeBuilt::buildPackage() {
    return m_desk.allStop() ? BuildOutcome::Stopped : BuildOutcome::Built;
}

void AssumeBuilt::reportSuccess(double cycleStart) {
    const float elapsed = static_cast<float>(m_clock.monotonicSeconds() - cycleStart);
    char seconds[32];
    // The seconds are narrowed to float and printed with up to seven significant digits.
    std::snprintf(seconds, sizeof seconds, "%.7g", static_cast<double>(elapsed));
    m_desk.setStatus("Process on " + m_desk.text("Text2") + " complete in " + seconds +
                     "  seconds.");
}

}  // namespace bm
