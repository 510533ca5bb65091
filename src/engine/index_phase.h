#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/cycle_inputs.h"
#include "engine/cycle_observer.h"
#include "engine/error_policy.h"
#include "engine/serial_actions.h"
#include "net/transfer.h"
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
    void start(std::vector<Section> sections, const CivilDate& today, int oldestArticleDays,
               Done done);
    // Leaves out the site at index of the sections not yet read; its fetch,
    // when under way, ends.
    void dropSection(int index);
    // Ends every fetch; done never comes.
    void stop();

private:
    struct Pending {
        Section section;
        std::optional<Transfer::FetchId> fetch;
        std::optional<FetchResult> result;
        bool settled = false;  // nothing more to wait for
        bool dropped = false;
    };

    void fetchIndex(std::size_t index);
    void arrived(std::size_t index, FetchResult result);
    void advance();
    void harvest(Pending& pending);
    void showSectionsLeft();

    Transfer& m_transfer;
    CycleObserver& m_observer;
    ErrorPolicy& m_policy;
    SerialActions& m_actions;

    std::vector<Pending> m_sections;
    std::size_t m_next = 0;
    CivilDate m_today;
    CivilDate m_oldest;
    std::vector<Document> m_documents;
    std::unordered_set<std::string> m_seen;
    Done m_done;
    bool m_stopped = false;
};

}  // namespace bm
