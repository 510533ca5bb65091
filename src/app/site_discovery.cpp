/*
 * Works out what a harvest cycle could read from a typed site address by fetching it and following
 * what it leads to. start fetches the page. pageArrived either takes the page as a feed or reads
 * its declared feeds, anchors and a dated mask, and then asks for robots.txt. arrived and
 * robotsArrived handle each follow-up fetch and may start more. m_waiting counts fetches in
 * flight, and finish runs when it drops to zero and gathers the proposals in asking order.
 * m_started caps all fetches, the page included, at kMostFetches, and m_fetches lets the
 * destructor cancel any still running.
 */
#include "app/site_discovery.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "app/dated_mask.h"
#include "app/page_discovery.h"
#include "harvest/page_reading.h"
#include "html/html_document.h"
#include "net/url_host.h"
#include "settings/catalogue_editor.h"
#include "text/ascii.h"
#include "text/charset.h"
#include "text/url_resolver.h"

namespace bm {

namespace {

// Where sites commonly keep a feed, tried only when the page declares none.
constexpr std::array<const char*, 6> kUsualFeedPaths{"/feed",     "/rss",       "/rss.xml",
                                                     "/atom.xml", "/index.xml", "/feed.json"};

// A declared feed's kind by its type; an undeclared one's by its content.
std::string feedKind(const std::string& declaredType, std::string_view body) {
    // The declared type decides first, checking "atom", then "rss", then "json". With no type the
    // body decides: a body starting with "{" after blanks is a JSON feed, a "<feed" in the first
    // 4096 bytes makes it Atom, and anything else is RSS.
    if (declaredType.find("atom") != std::string::npos) return "atom";
    if (declaredType.find("rss") != std::string::npos) return "rss";
    if (declaredType.find("json") != std::string::npos) return "json-feed";
    const std::size_t first = body.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (first != std::string_view::npos && body[first] == '{') return "json-feed";
    const std::string_view head = body.substr(0, 4096);
    return head.find("<feed") != std::string_view::npos ? "atom" : "rss";
}

// A body counts as a sitemap by its first two bytes, or by a <urlset or <sitemapindex within its
// first 4096 bytes.
bool looksLikeSitemap(std::string_view body) {
    const std::string_view head = body.substr(0, 4096);
    return body.starts_with("\x1f\x8b") || head.find("<urlset") != std::string_view::npos ||
           head.find("<sitemapindex") != std::string_view::npos;
}

// An address as typed, host alone ("news.example") read as https.
std::string typedAddress(const std::string& typed) {
    const std::string address(ascii::trimBlanks(typed));
    // Anything containing "://" is kept as typed, whatever its scheme.
    if (UrlResolver("").resolveHttp(address) || address.find("://") != std::string::npos)
        return address;
    return "https://" + address;
}

std::string articlesToday(const IndexProposal& proposal) {
    return std::to_string(proposal.articles) + " articles today";
}

}  // namespace

std::string maskTakingAll(const std::string& indexUrl) {
    // Returns "discard" for any address looksLikeFeedAddress does not recognise, and the empty
    // mask for one it does.
    return looksLikeFeedAddress(indexUrl) ? std::string() : std::string("discard");
}

SiteDiscovery::SiteDiscovery(Transfer& transfer, std::string address, const CivilDate& today,
                             const HarvestSettings& harvest, Done done)
    : m_transfer(transfer),
      m_address(typedAddress(address)),
      m_today(today),
      m_harvest(harvest),
      m_done(std::move(done)) {
    m_report.address = m_address;
}

SiteDiscovery::~SiteDiscovery() {
    // Cancels every fetch still listed. finish clears the list, so a finished discovery cancels
    // nothing.
    for (const Transfer::FetchId id : m_fetches) m_transfer.cancel(id);
}

void SiteDiscovery::start() {
    ++m_started;
    ++m_waiting;
    m_fetches.push_back(m_transfer.start(
        {m_address, {}, {}}, [this](FetchResult result) { pageArrived(std::move(result)); }));
}

void SiteDiscovery::pageArrived(FetchResult result) {
    --m_waiting;
    // Without the page nothing else is tried; the report carries the failure both as the reason
    // and as the page's attempt.
    if (result.failure) {
        m_report.failure = result.failure->description();
        m_report.tried.push_back({m_address, *m_report.failure});
        finish();
        return;
    }
    m_origin = result.origin;
    m_host = hostNameOf(result.finalUrl);
    // The page is first tried as a feed, with its kind guessed from the body because no type was
    // declared.
    if (auto self = readAsFeed(feedKind({}, result.body), m_address, result)) {
        // The address is a feed itself: nothing else needs guessing.
        m_report.tried.push_back({m_address, kindText(self->kind) + ", " + articlesToday(*self)});
        m_found.emplace_back(std::move(self));
    } else {
        m_report.tried.push_back({m_address, "the page"});
        const HtmlDocument document(decodeToUtf8(result.body, result.contentType));
        const PageFacts facts = readPageFacts(document, result.finalUrl);
        m_report.siteName = facts.siteName;
        proposeMask(result, facts);
        checkFeeds(result.finalUrl, facts);
    }
    // robots.txt is asked for in both cases, resolved against the page's final address.
    if (const auto robots = UrlResolver(result.finalUrl).resolveHttp("/robots.txt"))
        fetch({*robots, Role::Robots, {}, 0});
    // Finishes here only if no follow-up was started, for instance when robots.txt cannot be
    // resolved.
    if (m_waiting == 0) finish();
}

void SiteDiscovery::proposeMask(const FetchResult& page, const PageFacts& facts) {
    const CivilDate oldest = daysBefore(m_today, m_harvest.oldestArticleDays);
    try {
        // The first read, with an empty mask, gathers every link newer than the oldest date;
        // proposeDatedMask then looks for a date pattern that enough of them share.
        const IndexLinks all = readIndex(page.body, page.contentType, page.finalUrl, "", oldest);
        const auto dated = proposeDatedMask(all.links, m_today);
        if (!dated) {
            m_report.tried.push_back({page.finalUrl, "its links: no date that " +
                                                         std::to_string(kFewestMaskLinks) +
                                                         " or more of them share"});
            return;
        }
        IndexProposal proposal{"mask", m_address, dated->mask, 0, {}};
        // The second read applies the mask filled with today's date, so articles counts what a
        // cycle would take today.
        const std::vector<std::string> taken = readIndex(page.body, page.contentType, page.finalUrl,
                                                         fillDate(dated->mask, m_today), oldest)
                                                   .links;
        proposal.articles = taken.size();
        std::unordered_map<std::string, const std::string*> textOf;
        // Titles come from the anchor texts of the taken links, matched by address. Links without
        // text are skipped, and at most kTitles titles are kept.
        for (const PageAnchor& anchor : facts.anchors) textOf.emplace(anchor.address, &anchor.text);
        for (const std::string& link : taken) {
            const auto text = textOf.find(link);
            if (text != textOf.end() && !text->second->empty() && proposal.titles.size() < kTitles)
                proposal.titles.push_back(*text->second);
        }
        m_mask = std::move(proposal);
    } catch (const Failure& failure) {
        // A page whose links cannot be read still lets the feeds and robots.txt be tried; the
        // reason joins the attempts.
        m_report.tried.push_back({page.finalUrl, "its links: " + failure.description()});
    }
}

void SiteDiscovery::checkFeeds(const std::string& pageUrl, const PageFacts& facts) {
    std::size_t declared = 0;
    for (const DeclaredFeed& feed : facts.feeds) {
        // No more declared feeds are fetched than there are usual paths, six; no attempt is listed
        // for the rest.
        if (declared++ == kUsualFeedPaths.size()) break;
        fetch({feed.address, Role::Feed, feed.type, 0});
    }
    // The usual paths are guessed only when the page declares no feed at all.
    if (!facts.feeds.empty()) return;
    const UrlResolver resolver(pageUrl);
    for (const char* path : kUsualFeedPaths)
        if (const auto address = resolver.resolveHttp(path)) fetch({*address, Role::Feed, {}, 0});
}

void SiteDiscovery::fetch(Pending pending) {
    // Once kMostFetches fetches have started, each further address is listed as not fetched, with
    // the reason, and gets no slot.
    if (m_started == kMostFetches) {
        m_report.tried.push_back({pending.address, "not fetched: discovery fetches at most " +
                                                       std::to_string(kMostFetches) +
                                                       " addresses"});
        return;
    }
    ++m_started;
    ++m_waiting;
    // The slot is reserved now, so proposals keep asking order whatever order the answers come in.
    // The attempt index lets arrived fill in the outcome later.
    pending.slot = m_found.size();
    m_found.emplace_back();
    m_report.tried.push_back({pending.address, {}});
    pending.attempt = m_report.tried.size() - 1;
    FetchRequest request{pending.address, {}, {}};
    // What the page leads to may reach only what the page could.
    request.ledFrom = m_origin;
    m_fetches.push_back(m_transfer.start(
        request, [this, pending](FetchResult result) { arrived(pending, std::move(result)); }));
}

void SiteDiscovery::arrived(const Pending& pending, FetchResult result) {
    --m_waiting;
    std::string outcome;
    // A failure leaves the slot empty. A robots.txt result gives only an outcome text, and no
    // proposal.
    if (result.failure) {
        outcome = result.failure->description();
    } else if (pending.role == Role::Robots) {
        outcome = robotsArrived(result);
    } else {
        const bool feed = pending.role == Role::Feed;
        std::optional<IndexProposal> found =
            feed ? readAsFeed(feedKind(pending.declaredType, result.body), pending.address, result)
                 : readAsSitemap(pending.address, result);
        outcome = found ? kindText(found->kind) + ", " + articlesToday(*found)
                        : (feed ? "not a feed" : "not a sitemap");
        m_found[pending.slot] = std::move(found);
    }
    // Set only now: the robots.txt's sitemaps join the attempts.
    m_report.tried[pending.attempt].outcome = std::move(outcome);
    // robotsArrived may have started fetches and raised m_waiting, so finishing here waits for
    // them too.
    if (m_waiting == 0) finish();
}

std::string SiteDiscovery::robotsArrived(const FetchResult& result) {
    const std::vector<std::string> sitemaps = robotsSitemaps(result.body);
    // News sitemaps first: the budget may not reach them all.
    std::vector<std::string> ordered;
    // Two passes keep file order within each group, and an address containing "news" in any letter
    // case comes first. For example, /a.xml and /news.xml are fetched as /news.xml, then /a.xml.
    for (const bool news : {true, false})
        for (const std::string& address : sitemaps)
            if ((ascii::findIgnoringCase(address, "news") != std::string::npos) == news)
                ordered.push_back(address);
    for (const std::string& address : ordered) {
        // A sitemap on another host is listed but never fetched.
        if (hostNameOf(address) != m_host)
            m_report.tried.push_back({address, "not fetched: not on the site's own host"});
        else
            fetch({address, Role::Sitemap, {}, 0});
    }
    return sitemaps.empty() ? "names no sitemap"
                            : "names " + std::to_string(sitemaps.size()) +
                                  (sitemaps.size() == 1 ? " sitemap" : " sitemaps");
}

std::optional<IndexProposal> SiteDiscovery::readAsFeed(std::string kind, const std::string& address,
                                                       const FetchResult& result) const {
    // A feed address gets an empty mask and any other address gets "discard"; readIndex reads with
    // that mask, back to OldestArticleDays.
    const std::string mask = maskTakingAll(address);
    try {
        IndexLinks index = readIndex(result.body, result.contentType, result.finalUrl, mask,
                                     daysBefore(m_today, m_harvest.oldestArticleDays));
        // Without a parsed feed the body is not taken as one, even when readIndex found links.
        if (!index.feed) return std::nullopt;
        IndexProposal proposal{std::move(kind), address, mask, index.links.size(), {}};
        for (const FeedEntry& entry : index.feed->entries)
            if (!entry.title.empty() && proposal.titles.size() < kTitles)
                proposal.titles.push_back(entry.title);
        return proposal;
    } catch (const Failure&) {
        return std::nullopt;
    }
}

std::optional<IndexProposal> SiteDiscovery::readAsSitemap(const std::string& address,
                                                          const FetchResult& result) const {
    // The kind is "news-sitemap" when the body mentions sitemap-news anywhere, and "sitemap"
    // otherwise.
    const std::string kind =
        result.body.find("sitemap-news") != std::string::npos ? "news-sitemap" : "sitemap";
    // A sitemap that readIndex can read as a feed gets its article count and titles. Otherwise a
    // body recognised as a sitemap is still proposed, with zero articles.
    if (auto read = readAsFeed(kind, address, result)) return read;
    if (!looksLikeSitemap(result.body)) return std::nullopt;
    return IndexProposal{kind, address, maskTakingAll(address), 0, {}};
}

void SiteDiscovery::finish() {
    // Emptied first, so the destructor no longer cancels fetches that have already answered.
    m_fetches.clear();
    for (std::optional<IndexProposal>& found : m_found)
        if (found) m_report.proposals.push_back(std::move(*found));
    // The mask joins last, after every feed and sitemap.
    if (m_mask) m_report.proposals.push_back(std::move(*m_mask));
    m_found.clear();
    m_mask.reset();
    // What takes articles today comes before what takes none; else the order
    // of the page, the robots.txt, then the mask.
    std::stable_partition(m_report.proposals.begin(), m_report.proposals.end(),
                          [](const IndexProposal& proposal) { return proposal.articles > 0; });
    // The callback gets a local copy rather than the member itself.
    const DiscoveryReport report = m_report;
    if (m_done) m_done(report);
}

std::string kindText(const std::string& kind) {
    if (kind == "rss") return "RSS feed";
    if (kind == "atom") return "Atom feed";
    if (kind == "json-feed") return "JSON feed";
    if (kind == "news-sitemap") return "news sitemap";
    if (kind == "sitemap") return "sitemap";
    // Any other kind, "mask" included, reads as a news mask.
    return "news mask";
}

}  // namespace bm
