#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/article_keeper.h"
#include "epub/epub_writer.h"
#include "epub/record_spool.h"
#include "images/image_preparer.h"
#include "net/transfer.h"

namespace bm::epub {

// What the EPUB road gathers while the articles are fetched: each article
// as read, spooled to a file, and the images its figures show (or its lead
// image when it has no figure), each address fetched once, in book order,
// within the Connections limit in turn with the articles, and prepared on the worker
// pool while fetching goes on. An image that cannot be had is left out;
// its article and caption stay.
class BookGathering final : public ArticleKeeper {
public:
    explicit BookGathering(Transfer& transfer);

    void begin(const std::string& folder, ConnectionShare& connections, const ImageSettings& images,
               CycleObserver& observer) override;
    void keep(const Article& article, const std::string& address,
              const std::optional<AddressOrigin>& ledFrom, bool images,
              const std::shared_ptr<const CookieFile>& cookies = nullptr) override;
    void missed(const std::string& title, const std::string& address,
                const std::string& reason) override;
    void stop() override;
    int images() const override { return static_cast<int>(m_kept.size()); }

    // settled is called once no image is wanted, fetched or being prepared:
    // at once when none is.
    void whenSettled(std::function<void()> settled);
    // The articles kept this cycle.
    std::size_t articles() const { return m_articles.size(); }
    // The images and their addresses into book, and the articles missed
    // after its omissions.
    void fillBook(EpubBook& book) const;
    // Where the book's articles, images and cover picture come from; valid
    // until the next begin() or release().
    EpubSources sources();
    // The spooled files go.
    void release();

private:
    // An image to fetch, and what led to it.
    struct WantedImage {
        std::string address;
        std::optional<AddressOrigin> ledFrom;
        std::shared_ptr<const CookieFile> cookies;
    };

    void want(const std::string& address, const std::string& article,
              const std::optional<AddressOrigin>& ledFrom,
              const std::shared_ptr<const CookieFile>& cookies);
    void dropped(const std::string& address, const std::string& reason);
    void launch();
    void fetched(const std::string& address, FetchResult result);
    void prepared(const std::string& address, ImagePreparation preparation);
    void settleIfDone();
    bool settled() const;

    Transfer& m_transfer;
    ImageSettings m_settings;
    std::unique_ptr<ImagePreparer> m_preparer;
    ConnectionShare* m_connections = nullptr;
    CycleObserver* m_observer = nullptr;
    RecordSpool m_articles;
    RecordSpool m_imageBytes;
    std::deque<WantedImage> m_wanted;
    std::unordered_set<std::string> m_seen;
    std::vector<std::string> m_order;  // the images wanted, in book order
    // The article that first showed each image wanted.
    std::unordered_map<std::string, std::string> m_articleOf;
    std::unordered_set<Transfer::FetchId> m_fetching;
    std::vector<EpubImage> m_kept;
    std::unordered_map<std::string, std::size_t> m_imageOfAddress;
    std::vector<EpubOmission> m_omissions;
    std::string m_coverAddress;
    std::function<void()> m_settled;
    bool m_stopped = true;
};

}  // namespace bm::epub
