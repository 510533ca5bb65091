#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/transfer.h"
#include "settings/harvest_settings.h"
#include "settings/site_catalogue.h"
#include "text/date_tokens.h"

namespace bm {

// What a site gives today, as a cycle would take it.
struct SiteTestReport {
    std::string site;
    // Why the index page or feed gave nothing.
    std::optional<std::string> failure;
    // The day's addresses the mask takes.
    std::vector<std::string> links;
    // The titles of the first ten (a failed page says so).
    std::vector<std::string> titles;
    // The first article's first paragraph.
    std::string firstParagraph;
};

// The report as lines: how many links the mask takes, the first titles, the
// first article's title and first paragraph.
std::string siteTestText(const SiteTestReport& report);

// "Test Site": fetches a site's index page or feed now, then its first ten
// articles at once, without waiting on anything: done comes from the event
// loop. Dropping the test ends its fetches.
class SiteTest {
public:
    static constexpr std::size_t kTitles = 10;
    using Done = std::function<void(const SiteTestReport&)>;

    SiteTest(Transfer& transfer, SiteEntry site, const CivilDate& today,
             const HarvestSettings& harvest, Done done);
    ~SiteTest();
    SiteTest(const SiteTest&) = delete;
    SiteTest& operator=(const SiteTest&) = delete;

    void start();

private:
    void indexArrived(FetchResult result);
    void articleArrived(std::size_t index, FetchResult result);
    void finish();

    Transfer& m_transfer;
    SiteEntry m_site;
    CivilDate m_today;
    HarvestSettings m_harvest;
    Done m_done;
    SiteTestReport m_report;
    std::vector<Transfer::FetchId> m_fetches;
    std::size_t m_waiting = 0;
};

}  // namespace bm
