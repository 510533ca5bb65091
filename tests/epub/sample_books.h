#pragma once

#include <string>
#include <vector>

#include "epub/epub_writer.h"

namespace bm::test {

// A book and what its sources give: the articles, the images' bytes and
// the cover's picture.
struct SampleBook {
    EpubBook book;
    std::vector<Article> articles;
    std::vector<std::string> images;
    std::string coverPicture;

    EpubSources sources() const;
};

// Two sites, three articles of plain paragraphs, no images, nothing failed.
SampleBook ordinaryBook();

// Text that breaks naive writers: markup characters and quotes, control
// characters, invalid UTF-8, right-to-left and CJK text, empty, blank-only
// and very long titles, an empty body, odd addresses and language.
SampleBook hardTextBook();

// Every kind of block, figures with their images (JPEG and PNG, one shown
// in two articles, one dropped), a lead image, a cover picture, and a site
// and an article that failed.
SampleBook richBook();

// Addresses of richBook's images.
inline const std::string kHarbourImage = "https://harbour.example/img/harbour.jpg";
inline const std::string kChartImage = "https://harbour.example/img/tides.png";
inline const std::string kDroppedImage = "https://harbour.example/img/too-large.jpg";

// A title with markup characters, quotes, a control character and an
// invalid byte; hardTitleClean is what the book must show for it.
inline const std::string kHardTitle = "  Tom & \"Jerry\" <b>'s</b>\x01 caf\xC3\xA9 \xFF end  ";
inline const std::string kHardTitleClean = "Tom & \"Jerry\" <b>'s</b> caf\xC3\xA9 \xEF\xBF\xBD end";

}  // namespace bm::test
