#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harvest/feed_links.h"
#include "net/address_kind.h"
#include "settings/article_filter.h"
#include "net/cookie_file.h"
#include "settings/delivery_settings.h"
#include "settings/harvest_settings.h"
#include "settings/image_settings.h"
#include "settings/options.h"
#include "settings/site_catalogue.h"
#include "settings/site_settings.h"

namespace bm {

// A queued site as a cycle reads it.
struct Section {
    QueueEntry entry;       // as "Sections left to download" shows it
    SiteEntry site;         // its catalogue row
    SiteSettings settings;  // its own settings (unset values take the global ones)
};

// An article to fetch and the site it was found on.
struct Document {
    std::string address;
    std::string site;
    // Where the fetch of the index that named it began: the article, and
    // the images it shows, may reach only what that index could.
    std::optional<AddressOrigin> ledFrom = std::nullopt;
    // The feed item's own text, read instead of the page: no fetch.
    std::shared_ptr<const FeedEntry> feedText = nullptr;
    // The site's Include and Exclude, still to be tried on the page's title.
    std::shared_ptr<const ArticleFilter> filter = nullptr;
    // Its images go into the book (the site's Images, else [Images] Enabled).
    bool images = true;
    // The site's cookies: they go with the article's pages and images.
    std::shared_ptr<const CookieFile> cookies = nullptr;
    // An article over several pages is read whole.
    bool followPages = true;
};

// Everything a cycle reads, taken when Start is pressed: nothing the user
// does afterwards changes a running cycle.
struct CycleInputs {
    Options options;                // as the window's controls hold them
    std::vector<Section> sections;  // "Sections left to download", in order
    HarvestSettings harvest;
    ImageSettings images;
    BookSettings book;
    DeliverySettings delivery;  // where the built book goes
    bool unattended = false;
};

}  // namespace bm
