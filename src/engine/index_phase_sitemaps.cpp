// A sitemap index in the index phase: its sitemaps are fetched as its own
// fetch led to them, under the same limits, and read as one index.
#include "engine/index_phase.h"
#include "engine/phase_fetch.h"

namespace bm {

// Appends one child entry per sitemap the index names, keeps the index until every child has come
// back, then starts one fetch per child with the index fetch's origin and the section's cookies.
void IndexPhase::fetchSitemaps(std::size_t place, IndexLinks index) {
    Pending& pending = m_sections[place];
    const std::optional<AddressOrigin> origin = pending.result->origin;
    for (const std::string& address : index.sitemaps) pending.sitemaps.push_back({address, {}, {}});
    pending.sitemapIndex = std::move(index);
    // The count is set before any fetch starts. With no sitemaps it is zero and no fetch starts,
    // so nothing here goes on to sitemapArrived or readSitemaps.
    pending.sitemapsWaiting = pending.sitemaps.size();
    for (std::size_t child = 0; child < pending.sitemaps.size(); ++child) {
        // A subscriber's sitemaps are the site's fetches too: its cookies go.
        const FetchRequest request{pending.sitemaps[child].address, {}, {}, std::nullopt, origin,
                                   pending.cookies};
        pending.sitemaps[child].fetch = startPhaseFetch(
            m_transfer, m_actions, m_observer, request,
            [this, place, child](FetchResult result) {
                sitemapArrived(place, child, std::move(result));
            },
            [this, place] { return !m_stopped && place == m_next; });
    }
}

// Stores one child's result. Results that come after a stop, for a dropped section or for an
// unknown child are ignored. Only the last arrival reads the whole index and advances the phase.
void IndexPhase::sitemapArrived(std::size_t place, std::size_t child, FetchResult result) {
    if (m_stopped) return;
    Pending& pending = m_sections[place];
    if (pending.dropped || child >= pending.sitemaps.size()) return;
    pending.sitemaps[child].fetch.reset();
    pending.sitemaps[child].result = std::move(result);
    // With three children the count goes 3, 2, 1, 0; only the third arrival, whichever child it
    // is, reads the sitemaps.
    if (--pending.sitemapsWaiting > 0) return;
    readSitemaps(pending);
    advance();
}

// Moves the stored index out, notes how many sitemaps were left unread, then merges the links of
// each child that was fetched and read into it before take.
void IndexPhase::readSitemaps(Pending& pending) {
    IndexLinks index = std::move(*pending.sitemapIndex);
    pending.sitemapIndex.reset();
    const std::string& site = pending.section.entry.name;
    if (index.entriesLeftOut > 0)
        m_policy.run([&] {
            // With 50 sitemaps read and 10 left out, the line says "names 60 sitemaps; only the
            // first 50 are read."
            m_observer.statusChanged(
                site + ": the sitemap index names " +
                std::to_string(index.sitemaps.size() +
                               static_cast<std::size_t>(index.entriesLeftOut)) +
                " sitemaps; only the first " + std::to_string(index.sitemaps.size()) +
                " are read.");
        });
    // Cleared after its note, so the index handed to take carries no left-out count.
    index.entriesLeftOut = 0;
    // Each sitemap that could not be had is one error report; the others count.
    for (ChildSitemap& child : pending.sitemaps) {
        const FetchResult& result = *child.result;
        if (result.failure) {
            m_policy.report(*result.failure);
            continue;
        }
        IndexLinks sitemap;
        // A child whose reading throws is handled by the policy and adds no links; its result is
        // still released below.
        if (m_policy.run([&] {
                sitemap = readIndex(result.body, result.contentType, result.finalUrl, pending.mask,
                                    pending.oldest);
            }))
            addSitemapLinks(index, std::move(sitemap));
        child.result.reset();
    }
    take(pending, index);
}

// Cancels every fetch still running and zeroes the count, so a late arrival cannot bring it to
// zero and read.
void IndexPhase::cancelSitemaps(Pending& pending) {
    for (ChildSitemap& child : pending.sitemaps) {
        if (child.fetch) m_transfer.cancel(*child.fetch);
        child.fetch.reset();
    }
    pending.sitemapsWaiting = 0;
}

}  // namespace bm
