#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "article/article.h"
#include "engine/connection_share.h"
#include "engine/cycle_observer.h"
#include "net/address_kind.h"
#include "net/cookie_file.h"
#include "settings/image_settings.h"

namespace bm {

// What a road keeps of the cycle's articles besides the book source, while
// the document phase runs: the EPUB road keeps each structured article and
// fetches its images within the Connections limit, in turn with the articles.
class ArticleKeeper {
public:
    virtual ~ArticleKeeper() = default;
    // A cycle's articles are about to come. Files the keeper writes go to
    // folder; its fetches take their connections from connections; images
    // are prepared as images says; an image left out is told to observer.
    virtual void begin(const std::string& folder, ConnectionShare& connections,
                       const ImageSettings& images, CycleObserver& observer) = 0;
    // The article of the next record, in book order, read from address;
    // ledFrom is what led to the article (see FetchRequest), and so to its
    // images. Its images are fetched only when images is set (its site's
    // Images, else [Images] Enabled); cookies are those of its site, which go
    // with its images too.
    virtual void keep(const Article& article, const std::string& address,
                      const std::optional<AddressOrigin>& ledFrom, bool images,
                      const std::shared_ptr<const CookieFile>& cookies = nullptr) = 0;
    // A document that gave no record, and why.
    virtual void missed(const std::string& title, const std::string& address,
                        const std::string& reason) = 0;
    // Stop, or the end of the program: every fetch ends, nothing more comes.
    virtual void stop() = 0;
    // The images the book will show.
    virtual int images() const = 0;
};

}  // namespace bm
