#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/cycle_inputs.h"
#include "engine/cycle_observer.h"
#include "harvest/page_reading.h"
#include "settings/article_filter.h"

namespace bm {

// A feed item's text of this many words or more is the whole article; a
// shorter one is a summary, and the item's page is fetched.
inline constexpr int kWholeTextWords = 150;

// What a site's own settings make of the links its index gave: the filters
// where the title is known (a feed's items) or the address decides, the
// limit, the feed's own text or the page, and the images.
class SiteArticles {
public:
    // index is the site's index as read; imagesEnabled is [Images] Enabled.
    SiteArticles(const Section& section, const IndexLinks& index, bool imagesEnabled,
                 std::optional<AddressOrigin> origin);

    // The article of the index's link at place, or nothing when the site's
    // filters or its limit leave it out. Links left out as taken already or
    // delivered before are not asked for, so the limit counts only new ones.
    std::optional<Document> take(std::size_t place);
    // The site's items left out by its settings, and those read from the feed.
    const SiteTally& tally() const { return m_tally; }
    // Which source ArticleSource auto chose, for the log: only a feed
    // leaves a choice to tell.
    std::optional<std::string> sourceLine() const;

private:
    const Section& m_section;
    const IndexLinks& m_index;
    bool m_images;
    std::optional<AddressOrigin> m_origin;
    std::shared_ptr<const ArticleFilter> m_filter;
    bool m_feedChosen = false;
    int m_taken = 0;
    SiteTally m_tally;
};

}  // namespace bm
