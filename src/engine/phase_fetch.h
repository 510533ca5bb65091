#pragma once

#include <functional>

#include "engine/cycle_observer.h"
#include "engine/serial_actions.h"
#include "net/transfer.h"

namespace bm {

// Starts the fetch of one item of a phase (a site's index page, an
// article): its end comes as an action, so it never overlaps another step of
// the cycle, and its states are narrated while isNext() says the item is the
// one the phase deals with next.
Transfer::FetchId startPhaseFetch(Transfer& transfer, SerialActions& actions,
                                  CycleObserver& observer, const FetchRequest& request,
                                  std::function<void(FetchResult)> arrived,
                                  std::function<bool()> isNext);

}  // namespace bm
