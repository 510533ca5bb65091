/*
 * Spools each kept article to a file and queues each image address once. Queued images are fetched
 * through Transfer while ConnectionShare has connections free, and the fetched bytes go to an
 * ImagePreparer, whose kept images are spooled in turn. begin() must come first: it resets all
 * state, opens the spools and has the share call launch(). Each fetch runs fetched() and then
 * prepared(), and every path ends in settleIfDone(). stop() cancels the fetches, drops the
 * preparer and the spool files, and makes later callbacks return at once.
 */
#include "epub/book_gathering.h"

#include "text/failure.h"

namespace bm::epub {
namespace {

// Collects figure image addresses depth-first through lists and quotes, in block order; other
// block kinds add nothing.
void figureImages(const std::vector<Block>& blocks, std::vector<std::string>& addresses) {
    for (const Block& block : blocks) {
        switch (block.kind) {
            case BlockKind::figure:
                if (!block.figure().image.empty()) addresses.push_back(block.figure().image);
                break;
            case BlockKind::list:
                for (const ListItem& item : block.list().items)
                    figureImages(item.blocks, addresses);
                break;
            case BlockKind::quote:
                figureImages(block.quote().blocks, addresses);
                break;
            default:
                break;
        }
    }
}

}  // namespace

BookGathering::BookGathering(Transfer& transfer) : m_transfer(transfer) {}

void BookGathering::begin(const std::string& folder, ConnectionShare& connections,
                          const ImageSettings& images, CycleObserver& observer) {
    // stop() first ends any earlier cycle: its fetches are cancelled, and its preparer and spool
    // files go.
    stop();
    m_settings = images;
    m_stopped = false;
    m_kept.clear();
    m_imageOfAddress.clear();
    m_omissions.clear();
    m_seen.clear();
    m_order.clear();
    m_articleOf.clear();
    m_coverAddress.clear();
    m_connections = &connections;
    m_observer = &observer;
    m_articles.open(folder + "/temp-articles.dat");
    m_imageBytes.open(folder + "/temp-images.dat");
    connections.listen([this] { launch(); });
}

void BookGathering::keep(const Article& article, const std::string& address,
                         const std::optional<AddressOrigin>& ledFrom, bool images,
                         const std::shared_ptr<const CookieFile>& cookies) {
    if (m_stopped) return;
    // Read before the append, so only the cycle's first article sets the cover address.
    const bool first = m_articles.size() == 0;
    m_articles.append(articleBytes(article));
    if (!images) return;
    // Made with the first image wanted: a site may want images when
    // [Images] says none.
    if (!m_preparer) m_preparer = std::make_unique<ImagePreparer>(m_settings);
    std::vector<std::string> addresses;
    figureImages(article.blocks, addresses);
    // The chapter shows the lead image when the body has no figure; the
    // cover shows the first article's.
    if (!article.leadImage.empty() && (addresses.empty() || first))
        addresses.push_back(article.leadImage);
    // The cover is the lead image or, when the article has none, its first figure image: no lead
    // with figures a, b gives a.
    if (first)
        m_coverAddress =
            article.leadImage.empty() && !addresses.empty() ? addresses.front() : article.leadImage;
    for (const std::string& image : addresses) want(image, address, ledFrom, cookies);
    launch();
}

void BookGathering::missed(const std::string& title, const std::string& address,
                           const std::string& reason) {
    if (!m_stopped) m_omissions.push_back({OmissionKind::Article, title, address, reason});
}

// An image two articles show is fetched once, as the first one leads to it.
void BookGathering::want(const std::string& address, const std::string& article,
                         const std::optional<AddressOrigin>& ledFrom,
                         const std::shared_ptr<const CookieFile>& cookies) {
    // insert's second is false for an address already seen, so m_articleOf keeps the first
    // article's name and m_order lists each address once.
    if (!m_seen.insert(address).second) return;
    m_articleOf.emplace(address, article);
    m_wanted.push_back({address, ledFrom, cookies});
    m_order.push_back(address);
}

void BookGathering::launch() {
    while (!m_stopped && !m_wanted.empty() && m_connections && m_connections->available()) {
        // Moved into a local before pop_front, so address, a reference into it, outlives the queue
        // entry.
        const WantedImage wanted = std::move(m_wanted.front());
        const std::string& address = wanted.address;
        m_wanted.pop_front();
        m_connections->take();
        FetchRequest request{address, {}, {}, m_settings.maxBytes};
        request.ledFrom = wanted.ledFrom;
        request.cookies = wanted.cookies;
        // The id is shared so that the callback, made before start returns the id, can erase its
        // own entry from m_fetching.
        auto id = std::make_shared<Transfer::FetchId>(0);
        *id = m_transfer.start(request, [this, address, id](FetchResult result) {
            m_fetching.erase(*id);
            if (m_connections) m_connections->give();
            fetched(address, std::move(result));
        });
        m_fetching.insert(*id);
    }
}

void BookGathering::fetched(const std::string& address, FetchResult result) {
    if (m_stopped) return;
    // A failed fetch, or one with no preparer, still ends in settleIfDone so that whenSettled can
    // fire.
    if (result.failure) dropped(address, result.failure->description());
    if (result.failure || !m_preparer) return settleIfDone();
    m_preparer->prepare(std::move(result.body), [this, address](ImagePreparation preparation) {
        prepared(address, std::move(preparation));
    });
}

void BookGathering::prepared(const std::string& address, ImagePreparation preparation) {
    if (m_stopped) return;
    if (preparation.kept()) {
        const PreparedImage& image = preparation.image;
        m_imageBytes.append(image.bytes);
        // The image's index in m_kept is also its record index in m_imageBytes, because both grow
        // together here.
        m_imageOfAddress[address] = m_kept.size();
        m_kept.push_back({image.mediaType, image.width, image.height});
    } else {
        dropped(address, preparation.drop->text);
    }
    settleIfDone();
}

void BookGathering::dropped(const std::string& address, const std::string& reason) {
    if (m_observer) m_observer->imageDropped({address, m_articleOf[address], reason});
}

bool BookGathering::settled() const {
    return m_stopped ||
           (m_wanted.empty() && m_fetching.empty() && (!m_preparer || m_preparer->pending() == 0));
}

void BookGathering::settleIfDone() {
    // Needs a waiting callback and nothing outstanding. The callback is moved out and cleared
    // before it runs, so it fires once even if it calls whenSettled again.
    if (!m_settled || !settled()) return;
    std::function<void()> settled = std::move(m_settled);
    m_settled = nullptr;
    settled();
}

void BookGathering::whenSettled(std::function<void()> settled) {
    m_settled = std::move(settled);
    settleIfDone();
}

void BookGathering::fillBook(EpubBook& book) const {
    book.images = m_kept;
    book.imageOfAddress = m_imageOfAddress;
    book.omissions.insert(book.omissions.end(), m_omissions.begin(), m_omissions.end());
}

EpubSources BookGathering::sources() {
    EpubSources sources;
    // Articles and image bytes are read back from the spools by index on demand, so these lambdas
    // hold this and need the spools until release().
    sources.article = [this](std::size_t index) {
        std::optional<Article> article = articleFromBytes(m_articles.read(index));
        if (!article) throw Failure(failure::kFileIo, "An article's spooled form is damaged");
        return std::move(*article);
    };
    sources.imageBytes = [this](std::size_t index) { return m_imageBytes.read(index); };
    // The first article's lead image; else the book's first image, so the
    // reader's library shows a picture.
    auto cover = m_imageOfAddress.find(m_coverAddress);
    // Falls back along m_order to the first wanted image that was kept: if the cover address was
    // dropped, order a, b with only b kept gives b.
    for (auto wanted = m_order.begin(); cover == m_imageOfAddress.end() && wanted != m_order.end();
         ++wanted)
        cover = m_imageOfAddress.find(*wanted);
    if (cover != m_imageOfAddress.end()) {
        const std::size_t index = cover->second;
        sources.coverPicture = [this, index] { return m_imageBytes.read(index); };
    }
    return sources;
}

void BookGathering::stop() {
    m_stopped = true;
    m_connections = nullptr;
    m_observer = nullptr;
    // m_connections is already null, so a callback that still comes gives no connection back.
    for (Transfer::FetchId id : m_fetching) m_transfer.cancel(id);
    m_fetching.clear();
    m_wanted.clear();
    m_preparer.reset();
    release();
    // With m_stopped set, settled() is true, so a waiting callback fires here.
    settleIfDone();
}

void BookGathering::release() {
    m_articles.remove();
    m_imageBytes.remove();
}

}  // namespace bm::epub
