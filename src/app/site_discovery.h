#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/transfer.h"
#include "settings/harvest_settings.h"
#include "text/date_tokens.h"

namespace bm {

struct PageFacts;

// What a cycle could read on a site: an index and its mask, and what it
// would take today.
struct IndexProposal {
    // "rss", "atom", "json-feed", "news-sitemap" or "mask".
    std::string kind;
    std::string indexUrl;
    // With date tokens; what the catalogue's mask box takes.
    std::string newsMask;
    // Counted as a cycle counts them, with OldestArticleDays.
    std::size_t articles = 0;
    // The first three: the items' titles, or the links' texts of a mask.
    std::vector<std::string> titles;
};

// An address discovery fetched, and what came of it.
struct DiscoveryAttempt {
    std::string address;
    std::string outcome;
};

struct DiscoveryReport {
    std::string address;  // as asked
    // The page's og:site_name, else its title; may be empty.
    std::string siteName;
    // Why the page itself could not be had.
    std::optional<std::string> failure;
    // Best first.
    std::vector<IndexProposal> proposals;
    // Every fetch, in the order they were asked for, and the page's links
    // when no mask came of them.
    std::vector<DiscoveryAttempt> tried;
};

// Finds what a cycle could read from a site's address: the feeds the page
// declares (else a few usual feed addresses of its host), the news sitemaps
// of the host's robots.txt, and a mask from the dates in the page's links.
// Each is fetched once, at most kMostFetches in all, through the cycle's
// transfer; nothing leaves the page's host but a feed the page names. Done
// comes from the event loop; dropping the discovery ends its fetches.
class SiteDiscovery {
public:
    static constexpr std::size_t kMostFetches = 10;
    static constexpr std::size_t kTitles = 3;
    using Done = std::function<void(const DiscoveryReport&)>;

    SiteDiscovery(Transfer& transfer, std::string address, const CivilDate& today,
                  const HarvestSettings& harvest, Done done);
    ~SiteDiscovery();
    SiteDiscovery(const SiteDiscovery&) = delete;
    SiteDiscovery& operator=(const SiteDiscovery&) = delete;

    void start();

private:
    // What a fetched address is checked as.
    enum class Role { Feed, Robots, Sitemap };
    struct Pending {
        std::string address;
        Role role;
        std::string declaredType;
        // Its place among the proposals, and in the report's attempts.
        std::size_t slot = 0;
        std::size_t attempt = 0;
    };

    void pageArrived(FetchResult result);
    void proposeMask(const FetchResult& page, const PageFacts& facts);
    void checkFeeds(const std::string& pageUrl, const PageFacts& facts);
    void fetch(Pending pending);
    void arrived(const Pending& pending, FetchResult result);
    // Starts the fetches of the sitemaps it names; the attempt's outcome.
    std::string robotsArrived(const FetchResult& result);
    // A proposal of address when the result reads as a feed (a sitemap).
    std::optional<IndexProposal> readAsFeed(std::string kind, const std::string& address,
                                            const FetchResult& result) const;
    std::optional<IndexProposal> readAsSitemap(const std::string& address,
                                               const FetchResult& result) const;
    void finish();

    Transfer& m_transfer;
    std::string m_address;
    CivilDate m_today;
    HarvestSettings m_harvest;
    Done m_done;
    DiscoveryReport m_report;
    std::optional<AddressOrigin> m_origin;
    std::string m_host;
    // Feeds and sitemaps in the order they were asked for.
    std::vector<std::optional<IndexProposal>> m_found;
    std::optional<IndexProposal> m_mask;
    std::vector<Transfer::FetchId> m_fetches;
    std::size_t m_started = 0;
    std::size_t m_waiting = 0;
};

// The mask a feed or sitemap is stored with: none where the catalogue sees
// a feed by its address, else the one that takes every link.
std::string maskTakingAll(const std::string& indexUrl);

// "RSS feed", "news mask": a proposal's kind as the user reads it.
std::string kindText(const std::string& kind);

}  // namespace bm
