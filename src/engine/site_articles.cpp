/*
 * Decides for each link of a site's index whether its article is taken and how. The site's include
 * and exclude filters apply, then its article limit, then whether a feed item's own text stands in
 * for the page. The constructor settles the filter, the feed choice and the age count once. take
 * is then called for each link position and adds to the counts that tally reports.
 */
#include "engine/site_articles.h"

#include <algorithm>

namespace bm {

namespace {

// Most of the feed's items carry their whole text.
bool carriesWholeTexts(const FeedReading& feed) {
    const auto whole = std::count_if(feed.entries.begin(), feed.entries.end(),
                                     [](const FeedEntry& e) { return e.words >= kWholeTextWords; });
    // A strict majority: with 10 entries, 6 whole texts give 12 > 10, but 5 give 10 > 10, which is
    // false. An empty feed is never chosen.
    return whole > 0 && static_cast<std::size_t>(whole) * 2 > feed.entries.size();
}

}  // namespace

SiteArticles::SiteArticles(const Section& section, const IndexLinks& index, bool imagesEnabled,
                           std::optional<AddressOrigin> origin)
    : m_section(section),
      m_index(index),
      m_images(section.settings.images.value_or(imagesEnabled)),
      m_origin(std::move(origin)) {
    const SiteSettings& settings = section.settings;
    auto filter = std::make_shared<ArticleFilter>(settings.include, settings.exclude);
    // The filter is kept only when it has rules, so a null m_filter means nothing is filtered.
    if (!filter->empty()) m_filter = std::move(filter);
    // Feed items left out as too old are counted once, when the index is taken.
    if (index.feed) m_tally.byAge = index.feed->tooOld;
    m_feedChosen =
        index.feed &&
        (settings.articleSource == ArticleSource::Feed ||
         (settings.articleSource == ArticleSource::Auto && carriesWholeTexts(*index.feed)));
}

std::optional<Document> SiteArticles::take(std::size_t place) {
    const std::string& link = m_index.links[place];
    // place must be valid in links and, with a feed, in its entries, which take reads at the same
    // position.
    const FeedEntry* entry = m_index.feed ? &m_index.feed->entries[place] : nullptr;
    Document document{link, m_section.entry.name, m_origin};
    document.images = m_images;
    if (m_filter) {
        // A feed's item tells its title now; a page's title waits for the page.
        const bool out =
            entry ? !m_filter->keeps(entry->title, link) : m_filter->excludesAddress(link);
        if (out) {
            ++m_tally.byFilters;
            return std::nullopt;
        }
        // A page's document carries the filter so its title can be judged once the page is
        // fetched.
        if (!entry) document.filter = m_filter;
    }
    const int limit = m_section.settings.maxArticles.value_or(0);
    // A limit of 0 or none means no limit. Filtered links return before this point, so they never
    // count toward it.
    if (limit > 0 && m_taken >= limit) {
        ++m_tally.byLimit;
        return std::nullopt;
    }
    ++m_taken;
    // Even with the feed chosen, an item under kWholeTextWords words gets its page fetched.
    if (m_feedChosen && entry->words >= kWholeTextWords) {
        document.feedText = std::make_shared<const FeedEntry>(*entry);
        ++m_tally.fromFeed;
    }
    return document;
}

std::optional<std::string> SiteArticles::sourceLine() const {
    // A sitemap's items never carry a text: there is no choice to tell.
    const bool sitemap = m_index.kind == IndexKind::Sitemap ||
                         m_index.kind == IndexKind::NewsSitemap ||
                         m_index.kind == IndexKind::SitemapIndex;
    // A line is written only for an auto choice on a feed with items; sitemap kinds and explicit
    // settings give none.
    if (!m_index.feed || m_index.feed->entries.empty() || sitemap ||
        m_section.settings.articleSource != ArticleSource::Auto)
        return std::nullopt;
    const std::string& site = m_section.entry.name;
    return m_feedChosen
               ? site +
                     ": the feed's items carry their whole text: articles are read from the "
                     "feed (ArticleSource auto chose feed)."
               : site +
                     ": the feed's items carry no whole text: each article's page is fetched "
                     "(ArticleSource auto chose page).";
}

}  // namespace bm
