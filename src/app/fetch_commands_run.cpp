// The commands that fetch from the web ("--links URL", "--article URL",
// "--compare" of an address, "--test-site NAME", "--discover URL"), loaded
// only for them:
// libcurl and the libraries it brings (TLS, HTTP/2, SSH, LDAP, Kerberos)
// would cost a command that reads a file more than all the rest of its work.
#include <QCoreApplication>
#include <iostream>

#include "app/command_fetcher.h"
#include "app/command_line.h"
#include "app/desktop_entry.h"
#include "app/discover_command.h"
#include "app/page_commands.h"
#include "app/site_test.h"
#include "engine/clock.h"
#include "settings/catalogue_files.h"
#include "settings/data_folder.h"
#include "settings/ini_settings.h"

namespace bm {
namespace {

// "--test-site NAME": what the site of the catalogue gives today, as "Test
// Site" shows it.
int runSiteTestCommand(const CommandLine& line, const HarvestSettings& harvest) {
    const std::string& name = line.operands.at(0);
    SiteCatalogue catalogue;
    try {
        catalogue = loadCatalogueFiles(dataFolder());
    } catch (const Failure& failure) {
        std::cerr << "brindlemark: " << failure.description() << '\n';
        return kExitFailed;
    }
    const int row = lastRowNamed(catalogue.rows, name);
    if (row < 0) {
        std::cerr << "brindlemark: There is no site named " << name << ".\n";
        return kExitUsage;
    }
    CommandFetcher fetcher(harvest);
    SystemClock clock;
    SiteTestReport report;
    SiteTest test(fetcher.transfer(), catalogue.rows[static_cast<std::size_t>(row)], clock.today(),
                  harvest, [&](const SiteTestReport& done) {
                      report = done;
                      QCoreApplication::quit();
                  });
    test.start();
    QCoreApplication::exec();
    if (report.failure) {
        std::cerr << "brindlemark: " << siteTestText(report);
        return kExitFailed;
    }
    std::cout << siteTestText(report) << std::flush;
    return kExitDone;
}

}  // namespace
}  // namespace bm

extern "C" int bm_runFetchCommand(const bm::CommandLine* line) {
    int argc = 1;
    char program[] = "brindlemark";
    char* argv[] = {program, nullptr};
    QCoreApplication application(argc, argv);
    const bm::HarvestSettings harvest =
        bm::loadIniSettings(bm::dataFile(bm::kHarvestSettingsFileName)).settings.harvest;
    if (line->command == bm::Command::TestSite) return bm::runSiteTestCommand(*line, harvest);
    if (line->command == bm::Command::Discover) return bm::runDiscoverCommand(*line, harvest);
    bm::CommandFetcher fetcher(harvest);
    return bm::runPageCommand(*line, &fetcher);
}
