/*
 * Names the chapter files and builds the contents outline: articles grouped by runs of one site,
 * then each site tallied once across its runs.
 */
#include "epub/contents_outline.h"

#include <algorithm>
#include <cstdio>

#include "epub/book_facts.h"

namespace bm::epub {

std::string chapterId(std::size_t index) {
    char text[32];
    // Index 0 gives c0001; larger numbers simply grow, so index 9999 gives c10000.
    std::snprintf(text, sizeof text, "c%04zu", index + 1);
    return text;
}

std::string chapterFile(std::size_t index) {
    return chapterId(index) + ".xhtml";
}

std::vector<SiteGroup> groupBySite(const std::vector<EpubArticle>& articles) {
    std::vector<SiteGroup> groups;
    for (std::size_t i = 0; i < articles.size(); ++i) {
        std::string label = siteLabel(articles[i].site);
        if (groups.empty() || groups.back().label != label)
            groups.push_back({std::move(label), {}});
        groups.back().articles.push_back(i);
    }
    return groups;
}

std::vector<SiteTally> tallyBySite(const std::vector<SiteGroup>& groups) {
    std::vector<SiteTally> tallies;
    for (const SiteGroup& group : groups) {
        // A linear search per group. A site found again adds its run's size to its first tally:
        // runs A(2), B(1), A(3) give A 5 from article 0, and B 1. Groups are never empty, so
        // front() is safe.
        auto tally = std::find_if(tallies.begin(), tallies.end(), [&](const SiteTally& known) {
            return known.label == group.label;
        });
        if (tally == tallies.end())
            tally = tallies.insert(tallies.end(), {group.label, group.articles.front(), 0});
        tally->count += group.articles.size();
    }
    return tallies;
}

}  // namespace bm::epub
