#pragma once

#include <optional>
#include <string>

namespace bm {

// Where a site's articles' text comes from.
enum class ArticleSource {
    // The feed's own text when the feed's items carry the whole article,
    // else each page.
    Auto,
    // Each article's page is fetched and read.
    Page,
    // The feed item's own text; a short one (a summary) sends for the page.
    Feed,
};

// The settings of one catalogue site, beside the global ones of
// brindlemark.ini: a value left unset takes the global value.
struct SiteSettings {
    // The most articles taken from the site, the first of the day's links in
    // page or feed order; 0 or unset: no limit.
    std::optional<int> maxArticles;
    // Overrides [Harvest] OldestArticleDays.
    std::optional<int> oldestArticleDays;
    // Overrides [Images] Enabled.
    std::optional<bool> images;
    ArticleSource articleSource = ArticleSource::Auto;
    // Patterns matched against an article's title and address: words (an
    // article matches when any of them occurs, letter case not counting), or
    // a regular expression written between slashes. Empty include: every
    // article; empty exclude: none.
    std::string include;
    std::string exclude;
    // A Netscape cookies.txt file whose cookies go with this site's fetches;
    // empty: none. Its path only: the cookies are secrets.
    std::string cookiesFile;
    // An article split over several pages is read whole.
    bool followPages = true;

    friend bool operator==(const SiteSettings&, const SiteSettings&) = default;
};

}  // namespace bm
