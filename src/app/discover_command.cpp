/*
 * Runs "--discover". A SiteDiscovery reads the address through a CommandFetcher's transfer, and
 * the event loop runs until its callback stores the report and quits. The report is printed as
 * text or JSON. With --add, the first proposal is passed to the set-up commands as built command
 * lines for adding and queueing a site.
 */
#include "app/discover_command.h"

#include <QCoreApplication>
#include <iostream>

#include "app/command_fetcher.h"
#include "app/command_line.h"
#include "app/discovery_report.h"
#include "app/setup_commands.h"
#include "app/site_discovery.h"
#include "engine/clock.h"

namespace bm {

namespace {

// The best proposal joins the catalogue, and the queue when asked, through
// the set-up commands' own checks and writes.
int addBest(const CommandLine& line, const IndexProposal& best) {
    CommandLine add;
    add.command = Command::AddSite;
    // The operands in the order "--add-site NAME URL MASK" takes them: the name, the index
    // address, then the mask.
    add.operands = {line.value("add"), best.indexUrl, best.newsMask};
    // A refused addition returns its own status and nothing is queued.
    if (const int status = runSetupCommand(add); status != kExitDone) return status;
    if (!line.has("queue")) return kExitDone;
    CommandLine queue;
    queue.command = Command::Queue;
    queue.operands = {line.value("add")};
    return runSetupCommand(queue);
}

}  // namespace

int runDiscoverCommand(const CommandLine& line, const HarvestSettings& harvest) {
    // The format is checked before anything is fetched, so a usage error costs no network work.
    const std::string format = line.has("format") ? line.value("format") : "text";
    if (format != "text" && format != "json") {
        std::cerr << "brindlemark: --format takes text or json, not " << format << ".\n";
        return kExitUsage;
    }
    CommandFetcher fetcher(harvest);
    SystemClock clock;
    DiscoveryReport report;
    SiteDiscovery discovery(fetcher.transfer(), line.operands.at(0), clock.today(), harvest,
                            [&](const DiscoveryReport& done) {
                                report = done;
                                QCoreApplication::quit();
                            });
    discovery.start();
    QCoreApplication::exec();
    // JSON is printed even when empty, so a script always gets an object; text goes to standard
    // output only when something was found.
    if (format == "json") {
        std::cout << discoveryJson(report) << std::flush;
    } else if (!report.proposals.empty()) {
        std::cout << discoveryText(report) << std::flush;
    }
    if (report.proposals.empty()) {
        // In JSON mode the reasons are already inside the object, so only text mode writes them to
        // standard error.
        if (format == "text") std::cerr << "brindlemark: " << nothingFoundText(report);
        return kExitFailed;
    }
    // The first proposal is the best, since proposals come best first.
    return line.has("add") ? addBest(line, report.proposals.front()) : kExitDone;
}

}  // namespace bm
