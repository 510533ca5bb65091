#pragma once

#include <string>

#include "build_phase.h"
#include "clock.h"
#include "desk.h"
#include "net/transfer.h"
#include "settings/site_catalogue.h"

namespace bm {

// How a cycle ended.
enum class CycleResult { CheckFailed, NoNews, Stopped, Built };

// One cycle: the start-up checks, the index phase, the document phase
// (writing temp.dat in dataFolder), the build phase and the finish.
class NewsCycle {
public:
    NewsCycle(Desk& desk, Transfer& transfer, const SiteCatalogue& catalogue, Clock& clock,
              BuildPhase& builder, std::string dataFolder);

    // The Start button: runs one cycle to its end.
    CycleResult start();
    // The Stop button.
    void stop();

    // ... private members are the implementer's.
};

}  // namespace bm
