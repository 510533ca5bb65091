#pragma once

#include "settings/harvest_settings.h"

namespace bm {

struct CommandLine;

// "--discover URL [--format text|json] [--add NAME [--queue]]": what a cycle
// could read at URL, printed; the best added to the catalogue (and queued)
// as "--add-site" and "--queue" would. Status 0 when something was found
// (and added), 1 when nothing was or the page could not be had, 2 for a
// usage error or a refused addition. Needs Qt's application.
int runDiscoverCommand(const CommandLine& line, const HarvestSettings& harvest);

}  // namespace bm
