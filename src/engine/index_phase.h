#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/cycle_inputs.h"
#include "engine/cycle_observer.h"
#include "engine/error_policy.h"
#include "engine/serial_actions.h"
#include "harvest/page_reading.h"
#include "net/transfer.h"
#include "settings/delivery_history.h"
#include "settings/index_validators.h"
#include "text/date_tokens.h"

namespace bm {

// Reads the index pages of every queued site at once and collects the
// addresses of the day's articles, site after site in queue order, each
// address once.
class IndexPhase {
public:
    using Done = std::function<void(std::vector<Document>)>;

    IndexPhase(Transfer& transfer, CycleObserver& observer, ErrorPolicy& policy,
               SerialActions& actions);
    ~IndexPhase();
    IndexPhase(const IndexPhase&) = delete;
    IndexPhase& operator=(const IndexPhase&) = delete;

    // done comes once every section is read, dropped or has failed.
    // Addresses in delivered are left out (none when it is null); index
    // pages whose validators are known are asked for only if changed. A
    // site's own settings take the place of oldestArticleDays and
    // imagesEnabled ([Images] Enabled).
    void start(std::vector<Section> sections, const CivilDate& today, int oldestArticleDays,
               bool imagesEnabled, const DeliveryHistory* delivered, ValidatorsByAddress validators,
               Done done);
    // Leaves out the site of that name among the sections not yet read; its
    // fetch, when under way, ends.
    void dropSection(const std::string& name);
    // Ends every fetch; done never comes.
    void stop();

    // Addresses left out as delivered before.
    int skipped() const { return m_skipped; }
    // Sites whose index page or feed could not be had, in queue order.
    int indexesFailed() const { return static_cast<int>(m_failures.size()); }
    const std::vector<IndexFailure>& failures() const { return m_failures; }
    // The validators of every index page, with those of the pages read now.
    const ValidatorsByAddress& validators() const { return m_validators; }

private:
    // A sitemap that a sitemap index names.
    struct ChildSitemap {
        std::string address;
        std::optional<Transfer::FetchId> fetch;
        std::optional<FetchResult> result;
    };

    struct Pending {
        Section section;
        std::string address;
        std::shared_ptr<const CookieFile> cookies;
        std::optional<Transfer::FetchId> fetch;
        std::optional<FetchResult> result;
        bool settled = false;  // nothing more to wait for
        bool dropped = false;
        // A sitemap index read: its sitemaps, fetched once it is the site
        // read next; the site is read when they have all arrived.
        std::optional<IndexLinks> sitemapIndex;
        std::vector<ChildSitemap> sitemaps;
        std::size_t sitemapsWaiting = 0;
        bool harvested = false;
        std::string mask;
        CivilDate oldest;
    };

    void fetchIndex(std::size_t index);
    // Reads the section's cookie file, when it names one; false (reported)
    // when it cannot be had.
    bool loadCookies(Pending& pending);
    void arrived(std::size_t index, FetchResult result);
    void advance();
    void harvest(Pending& pending);
    void take(Pending& pending, const IndexLinks& index);
    // index_phase_sitemaps.cpp: a sitemap index's sitemaps.
    void fetchSitemaps(std::size_t place, IndexLinks index);
    void sitemapArrived(std::size_t place, std::size_t child, FetchResult result);
    void readSitemaps(Pending& pending);
    void cancelSitemaps(Pending& pending);
    void indexFailed(const Pending& pending, const std::string& reason);
    void settleRead(const std::string& site, int added, const SiteTally& tally);
    void showSectionsLeft();

    Transfer& m_transfer;
    CycleObserver& m_observer;
    ErrorPolicy& m_policy;
    SerialActions& m_actions;

    std::vector<Pending> m_sections;
    std::size_t m_next = 0;
    CivilDate m_today;
    int m_oldestArticleDays = 0;
    bool m_imagesEnabled = true;
    std::vector<Document> m_documents;
    std::unordered_set<std::string> m_seen;
    const DeliveryHistory* m_delivered = nullptr;
    ValidatorsByAddress m_validators;
    int m_skipped = 0;
    std::vector<IndexFailure> m_failures;
    Done m_done;
    bool m_stopped = false;
};

}  // namespace bm
