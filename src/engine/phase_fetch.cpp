/*
 * Starts a transfer whose end is queued on actions rather than called straight away. Its state
 * changes reach the observer only while isNext returns true.
 */
#include "engine/phase_fetch.h"

#include "net/transfer_state_text.h"

namespace bm {

Transfer::FetchId startPhaseFetch(Transfer& transfer, SerialActions& actions,
                                  CycleObserver& observer, const FetchRequest& request,
                                  std::function<void(FetchResult)> arrived,
                                  std::function<bool()> isNext) {
    return transfer.start(
        request,
        [&actions, arrived = std::move(arrived)](FetchResult result) {
            actions.run(
                [arrived, result = std::move(result)]() mutable { arrived(std::move(result)); });
        },
        [&observer, isNext = std::move(isNext)](int state, const std::string& host) {
            if (isNext()) observer.transferStateChanged(transferStateText(state, host));
        });
}

}  // namespace bm
