#pragma once

#include <optional>
#include <string>

#include "book_source.h"
#include "build_phase.h"
#include "clock.h"
#include "desk.h"
#include "error_policy.h"
#include "net/transfer.h"
#include "settings/site_catalogue.h"

namespace bm {

// How a cycle ended. Only Built means a package was made.
enum class CycleResult {
    CheckFailed,  // a start-up check failed, or could not be made
    NoNews,       // no site yielded an address
    Stopped,      // the user pressed Stop
    Built,        // the package exists
    Unbuilt,      // the build phase itself failed
};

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

    // Where the book source is written.
    const std::string& bookSourcePath() const { return m_bookSource.path(); }

private:
    enum class IndexEnd { Stopped, NoNews, Documents };

    bool passStartUpChecks();
    bool runStartUpChecks();
    CycleResult runPhases();
    IndexEnd indexPhase();
    void readIndexPage();
    void harvestIndexPage(const std::string& page, int row);
    bool documentPhase();
    void takeDocument();
    void writeRecord(const std::string& page);
    void writeLine(const std::string& text);
    CycleResult buildPhase();
    void stopPath();
    void finish();

    std::optional<std::string> fetch(const std::string& address);
    const SiteEntry& siteAt(int row) const;
    int firstQueuedRow();
    std::string firstDownload() const;
    bool ticked(const char* checkBox) const;

    Desk& m_desk;
    Transfer& m_transfer;
    const SiteCatalogue& m_catalogue;
    Clock& m_clock;
    BuildPhase& m_builder;
    ErrorPolicy m_policy;
    BookSource m_bookSource;

    // Values of one cycle.
    std::optional<std::string> m_titleTemplate;
    double m_startTime = 0.0;
    bool m_bookSourceOpen = false;
};

}  // namespace bm
