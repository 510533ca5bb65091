/*
 * Copies the harvest settings' stall time, fetch time and certificate file into the transfer's
 * current limits, keeps its other limits, and sets connections per host.
 */
#include "transfer_setup.h"

namespace bm {

void applyHarvestSettings(CurlTransfer& transfer, const HarvestSettings& settings) {
    TransferLimits limits = transfer.limits();
    limits.stallTime = std::chrono::seconds(settings.stallSeconds);
    limits.fetchTime = std::chrono::seconds(settings.fetchSeconds);
    limits.caFile = settings.caFile;
    transfer.setLimits(limits);
    transfer.setConnectionsPerHost(settings.connections);
}

}  // namespace bm
