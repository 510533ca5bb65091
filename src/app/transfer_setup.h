#pragma once

#include "net/curl_transfer.h"
#include "settings/harvest_settings.h"

namespace bm {

// What brindlemark.ini says about fetching (connections to one host, the
// stall limit, the time one fetch may take, the certificates to trust),
// handed to the transfer.
void applyHarvestSettings(CurlTransfer& transfer, const HarvestSettings& settings);

}  // namespace bm
