/*
 * Builds a one-article book. write starts a gathering in the target file's folder and hands it the
 * article, so its images are fetched within the shared connection limit. Once the gathering
 * settles, the book is filled from it and written, the gathering is released, and done receives
 * any failure.
 */
#include "epub/article_book.h"

#include <algorithm>
#include <filesystem>

#include "epub/epub_writer.h"
#include "text/failure.h"

namespace bm {

ArticleBook::ArticleBook(Transfer& transfer, const ImageSettings& images, int connections,
                         CycleObserver& observer)
    : m_observer(observer), m_gathering(transfer) {
    // Zero or negative connection counts still allow one connection.
    m_connections.reset(static_cast<std::size_t>(std::max(1, connections)));
    m_images = images;
}

void ArticleBook::write(const Article& article, const std::string& address,
                        const std::optional<AddressOrigin>& ledFrom, const std::string& title,
                        const CivilDate& date, const std::string& path, Done done) {
    // A bare file name has an empty parent folder, so the current folder "." is used instead.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    m_gathering.begin(folder.empty() ? "." : folder, m_connections, m_images, m_observer);
    m_gathering.keep(article, address, ledFrom, m_images.enabled);
    // Everything is captured by value, so the caller's arguments do not have to outlive this call
    // for the settled step to use them.
    m_gathering.whenSettled([this, article, address, title, date, path, done] {
        EpubBook book;
        // The article's own headline and language win; the passed title and "en" are used only
        // when these are empty.
        book.title = article.headline.empty() ? title : article.headline;
        book.date = date;
        book.language = article.language.empty() ? "en" : article.language;
        book.description = "Created on " + monthDayYear(date);
        book.replaceExisting = true;
        const std::string site = article.siteName.empty() ? address : article.siteName;
        book.articles.push_back({site, address, title});
        m_gathering.fillBook(book);
        std::optional<Failure> failure;
        // Only a Failure is caught, so the gathering is released and done is called even when the
        // book cannot be written.
        try {
            writeEpub(path, book, m_gathering.sources());
        } catch (const Failure& caught) {
            failure = caught;
        }
        m_gathering.release();
        done(failure);
    });
}

}  // namespace bm
