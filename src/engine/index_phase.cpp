/*
 * Starts the index fetches of all sections together, and harvests each arrival in queue order.
 * arrived stores a result and marks its section settled. advance then moves m_next over every
 * settled section in turn, so links come out in queue order whatever order the pages arrive in.
 * harvest reads the page, or hands a sitemap index to fetchSitemaps, and the walk waits at that
 * section until sitemapsWaiting is zero. take turns new, undelivered links into Documents. Once
 * m_next passes the last section, done gets every document.
 */
#include "engine/index_phase.h"

#include "engine/phase_fetch.h"
#include "engine/site_articles.h"
#include "engine/status_log.h"
#include "harvest/page_reading.h"
#include "harvest/sitemap_reading.h"

namespace bm {

IndexPhase::IndexPhase(Transfer& transfer, CycleObserver& observer, ErrorPolicy& policy,
                       SerialActions& actions)
    : m_transfer(transfer), m_observer(observer), m_policy(policy), m_actions(actions) {}

IndexPhase::~IndexPhase() {
    stop();
}

void IndexPhase::start(std::vector<Section> sections, const CivilDate& today, int oldestArticleDays,
                       bool imagesEnabled, const DeliveryHistory* delivered,
                       ValidatorsByAddress validators, Done done) {
    // These are set before any fetch begins, because fetchIndex and harvest read them.
    m_today = today;
    m_delivered = delivered;
    m_validators = std::move(validators);
    m_oldestArticleDays = oldestArticleDays;
    m_imagesEnabled = imagesEnabled;
    m_done = std::move(done);
    for (Section& section : sections) {
        m_sections.emplace_back();
        m_sections.back().section = std::move(section);
    }
    // The first advance passes sections already settled by a failed address or cookie file. With
    // no sections at all, it calls done at once.
    for (std::size_t index = 0; index < m_sections.size(); ++index) fetchIndex(index);
    advance();
}

void IndexPhase::fetchIndex(std::size_t index) {
    Pending& pending = m_sections[index];
    // A site whose address cannot be had contributes no links.
    const auto failed = m_policy.failureOf(
        [&] { pending.address = fillDate(pending.section.site.indexUrl, m_today); });
    // The section is settled with no result, so advance passes it without harvesting it.
    if (failed) {
        indexFailed(pending, failed->description());
        pending.settled = true;
        return;
    }
    if (!loadCookies(pending)) return;
    FetchRequest request{pending.address, {}, {}};
    request.cookies = pending.cookies;
    // With known validators, the server may answer "not modified" instead of sending the page
    // again.
    if (const auto known = m_validators.find(pending.address); known != m_validators.end()) {
        request.ifNoneMatch = known->second.etag;
        request.ifModifiedSince = known->second.lastModified;
    }
    // The narration follows the site that is read next.
    pending.fetch = startPhaseFetch(
        m_transfer, m_actions, m_observer, request,
        [this, index](FetchResult result) { arrived(index, std::move(result)); },
        [this, index] { return !m_stopped && index == m_next; });
}

// A subscriber's site read without its cookies would give teasers that the
// history then counts as delivered, and the whole articles would never come:
// the site is left out of this cycle, said once, and the others go on.
bool IndexPhase::loadCookies(Pending& pending) {
    const std::string& path = pending.section.settings.cookiesFile;
    if (path.empty()) return true;
    const auto failed = m_policy.failureOf(
        [&] { pending.cookies = std::make_shared<const CookieFile>(CookieFile::load(path)); });
    if (!failed) return true;
    indexFailed(pending, failed->description());
    pending.settled = true;
    return false;
}

void IndexPhase::arrived(std::size_t index, FetchResult result) {
    // After stop, late arrivals are ignored.
    if (m_stopped) return;
    Pending& pending = m_sections[index];
    // The fetch has ended, so stop and dropSection no longer cancel it.
    pending.fetch.reset();
    pending.result = std::move(result);
    pending.settled = true;
    advance();
}

void IndexPhase::advance() {
    bool changed = false;
    while (!m_stopped && m_next < m_sections.size() && m_sections[m_next].settled) {
        Pending& pending = m_sections[m_next];
        // harvested keeps a section that waits on its sitemaps from being harvested again each
        // time advance runs. A dropped section, or one without a result, just passes.
        if (!pending.dropped && pending.result && !pending.harvested) harvest(pending);
        pending.harvested = true;
        // A sitemap index's sitemaps go on arriving; the last one goes on.
        if (pending.sitemapsWaiting > 0) break;
        // Frees the page body and sitemaps once the section's links are taken.
        pending.result.reset();
        pending.sitemaps.clear();
        ++m_next;
        changed = true;
    }
    if (m_stopped) return;
    if (changed) showSectionsLeft();
    // m_done is moved out and cleared, so done comes at most once.
    if (m_next == m_sections.size() && m_done) {
        Done done = std::move(m_done);
        m_done = nullptr;
        done(std::move(m_documents));
    }
}

void IndexPhase::harvest(Pending& pending) {
    const FetchResult& result = *pending.result;
    if (result.failure) {
        m_policy.report(*result.failure);
        indexFailed(pending, result.failure->description());
        return;
    }
    const std::string& site = pending.section.entry.name;
    // A "not modified" answer gives no links and leaves the stored validators as they were.
    if (result.notModified()) {
        m_policy.run(
            [&] { m_observer.statusChanged("No change on " + site + " since the last cycle."); });
        m_observer.sectionSettled({site, SectionState::Unchanged, 0, {}});
        return;
    }
    // A page sent without validators loses its old ones, so the next cycle asks for it without
    // conditions.
    if (result.etag.empty() && result.lastModified.empty())
        m_validators.erase(pending.address);
    else
        m_validators[pending.address] = {result.etag, result.lastModified};
    // If the mask cannot be filled, the policy reports the failure and the section gives no links.
    if (!m_policy.run([&] { pending.mask = fillDate(pending.section.site.newsMask, m_today); }))
        return;
    const SiteSettings& settings = pending.section.settings;
    // A site's own days take the place of the global ones. For example, 3 days against a global 7
    // puts oldest at today minus 3 days.
    pending.oldest = daysBefore(m_today, settings.oldestArticleDays.value_or(m_oldestArticleDays));
    IndexLinks index;
    // If readIndex fails, the failure is reported and index stays default-constructed.
    m_policy.run([&] {
        index = readIndex(result.body, result.contentType, result.finalUrl, pending.mask,
                          pending.oldest);
    });
    if (index.kind == IndexKind::SitemapIndex && !index.sitemaps.empty()) {
        // The section's place is found from its address in m_sections, which does not grow after
        // start.
        fetchSitemaps(static_cast<std::size_t>(&pending - m_sections.data()), std::move(index));
        return;
    }
    take(pending, index);
}

void IndexPhase::take(Pending& pending, const IndexLinks& index) {
    const std::string& site = pending.section.entry.name;
    if (index.entriesLeftOut > 0)
        m_policy.run([&] {
            m_observer.statusChanged(site + ": " + std::to_string(index.entriesLeftOut) +
                                     " addresses past the " + std::to_string(kMaxSitemapEntries) +
                                     " a sitemap may list are left out.");
        });
    SiteArticles chosen(pending.section, index, m_imagesEnabled, pending.result->origin);
    if (const auto line = chosen.sourceLine())
        m_policy.run([&] { m_observer.statusChanged(*line); });
    std::vector<std::string> added;
    std::vector<ArticleProgress> found;
    for (std::size_t place = 0; place < index.links.size(); ++place) {
        const std::string& link = index.links[place];
        // Each address once per cycle: the first site to name it keeps it.
        if (!m_seen.insert(link).second) continue;
        if (m_delivered && m_delivered->contains(link)) {
            ++m_skipped;
            m_observer.articleStateChanged({link, site, ArticleState::Skipped, {}, 0});
            continue;
        }
        // A link that chosen declines stays in m_seen, so no later site takes it either.
        std::optional<Document> document = chosen.take(place);
        if (!document) continue;
        added.push_back(link);
        found.push_back({link, site, ArticleState::Waiting, {}, 0});
        document->cookies = pending.cookies;
        document->followPages = pending.section.settings.followPages;
        m_documents.push_back(std::move(*document));
    }
    if (!added.empty()) {
        m_observer.documentsAdded(added);
        m_observer.articlesFound(found);
    }
    settleRead(site, static_cast<int>(added.size()), chosen.tally());
}

void IndexPhase::settleRead(const std::string& site, int added, const SiteTally& tally) {
    const SectionOutcome outcome{site, SectionState::Read, added, {}, tally};
    // The status line is written only when the tally differs from an empty one.
    if (tally != SiteTally{})
        m_policy.run([&] { m_observer.statusChanged(StatusLog::siteLine(outcome)); });
    m_observer.sectionSettled(outcome);
}

void IndexPhase::indexFailed(const Pending& pending, const std::string& reason) {
    m_failures.push_back({pending.section.entry.name, pending.address, reason});
    m_policy.run([&] { m_observer.indexFailed(m_failures.back()); });
    m_observer.sectionSettled({pending.section.entry.name, SectionState::Failed, 0, reason});
}

void IndexPhase::dropSection(const std::string& name) {
    if (m_stopped) return;
    // Only sections not yet passed are searched, and only the first undropped one of that name is
    // dropped.
    for (std::size_t i = m_next; i < m_sections.size(); ++i) {
        Pending& pending = m_sections[i];
        if (pending.dropped || pending.section.entry.name != name) continue;
        pending.dropped = true;
        pending.settled = true;
        pending.result.reset();
        if (pending.fetch) m_transfer.cancel(*pending.fetch);
        pending.fetch.reset();
        cancelSitemaps(pending);
        // If advance does not move m_next, the queue still lost a section, so the list is shown
        // again.
        const std::size_t next = m_next;
        advance();
        if (m_next == next && !m_stopped) showSectionsLeft();
        return;
    }
}

void IndexPhase::stop() {
    m_stopped = true;
    // Clearing m_done means done never comes, even from an advance already under way.
    m_done = nullptr;
    for (Pending& pending : m_sections) {
        if (pending.fetch) m_transfer.cancel(*pending.fetch);
        pending.fetch.reset();
        cancelSitemaps(pending);
    }
}

void IndexPhase::showSectionsLeft() {
    std::vector<QueueEntry> left;
    for (std::size_t i = m_next; i < m_sections.size(); ++i)
        if (!m_sections[i].dropped) left.push_back(m_sections[i].section.entry);
    m_observer.sectionsChanged(left);
}

}  // namespace bm
