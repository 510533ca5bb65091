#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "article/article.h"
#include "engine/connection_share.h"
#include "epub/book_gathering.h"
#include "net/transfer.h"
#include "text/date_tokens.h"

namespace bm {

// A book of one article, images included, so a person can send one story
// to the reader: its images are fetched and prepared as a cycle's are,
// then the book is written.
class ArticleBook {
public:
    using Done = std::function<void(std::optional<Failure>)>;

    // An image left out is told to observer.
    ArticleBook(Transfer& transfer, const ImageSettings& images, int connections,
                CycleObserver& observer);

    // Writes the book of article (read from address, titled title) to path,
    // replacing a file there; its images are fetched as ledFrom allows (the
    // origin of the page's fetch; none for a page read from a file). done comes once the images are
    // in (at once when there is none), with the failure when the book could not be written.
    void write(const Article& article, const std::string& address,
               const std::optional<AddressOrigin>& ledFrom, const std::string& title,
               const CivilDate& date, const std::string& path, Done done);

private:
    ConnectionShare m_connections;
    ImageSettings m_images;
    CycleObserver& m_observer;
    epub::BookGathering m_gathering;
};

}  // namespace bm
