/*
 * Writes an EpubBook into a zip archive as an EPUB. writeEpub first checks that articles and
 * images have sources, then BookWriting adds the entries in order and commits. The fixed documents
 * are rendered at once, while the cover image, each image, each chapter and the two contents
 * documents are made only when the archive writes them. Chapters fill m_chapterTitles as they are
 * produced, and the navigation and NCX read it afterwards, so those two must be added after the
 * chapters.
 */
#include "epub/epub_writer.h"

#include "epub/book_facts.h"
#include "epub/book_images.h"
#include "epub/chapter_document.h"
#include "epub/chapter_title.h"
#include "epub/contents_outline.h"
#include "epub/cover_drawing.h"
#include "epub/cover_page.h"
#include "epub/navigation_document.h"
#include "epub/ncx_document.h"
#include "epub/omissions_page.h"
#include "epub/package_document.h"
#include "epub/title_page.h"
#include "epub/xhtml_page.h"
#include "epub/zip_book_file.h"
#include "text/failure.h"

namespace bm {
namespace {

using epub::ZipBookFile;

// Names an entry inside the package folder by joining the folder constant and the file name
// directly.
std::string inPackage(const std::string& file) {
    return epub::kPackageFolder + file;
}

// One book on its way into its file. The archive's entries are written in
// the order they are added, and the generated ones are made just then: the
// images before the chapters, so a chapter shows only the images whose
// bytes came; the contents last, when every chapter's title is known.
class BookWriting {
public:
    // Members are built in declaration order, so facts, groups and images are ready before m_zip
    // opens the file; every chapter title starts empty.
    BookWriting(const std::string& path, const EpubBook& book, const EpubSources& sources)
        : m_book(book),
          m_sources(sources),
          m_facts(epub::describeBook(book)),
          m_groups(epub::groupBySite(book.articles)),
          m_images(book),
          m_chapterTitles(book.articles.size()),
          m_zip(path, book.replaceExisting) {}

    void write() {
        addFixedDocuments();
        addImages();
        addChapters();
        addContents();
        m_zip.commit();
    }

private:
    void addFixedDocuments() {
        // The tallies are captured by value in the cover's lambda, since this local vector is gone
        // before the cover is drawn.
        const std::vector<epub::SiteTally> sites = epub::tallyBySite(m_groups);
        // Reading systems find the type in the first entry, stored, at a fixed offset.
        m_zip.addStored("mimetype", "application/epub+zip");
        m_zip.addDeflated("META-INF/container.xml", epub::renderContainer());
        // The package document is rendered before any chapter and needs only the article count,
        // the image entries and whether there are omissions.
        m_zip.addDeflated(epub::kPackageFile,
                          epub::renderPackage(m_facts, {m_book.articles.size(), &m_images.entries(),
                                                        !m_book.omissions.empty()}));
        m_zip.addDeflated(inPackage(epub::kStyleSheetFile), epub::styleSheet());
        // The cover is the first generated entry, so coverPicture is asked before any image or
        // article.
        m_zip.addGenerated(
            inPackage(epub::kCoverImageFile), [this, sites] { return drawCover(sites); },
            ZipBookFile::Compression::Store);
        m_zip.addDeflated(inPackage(epub::kCoverPageFile), epub::renderCoverPage(m_facts));
        m_zip.addDeflated(inPackage(epub::kTitlePageFile),
                          epub::renderTitlePage(m_facts, sites, m_book.omissions));
    }

    std::string drawCover(const std::vector<epub::SiteTally>& sites) const {
        epub::CoverText text{m_facts.title, m_facts.longDate, {}};
        for (const epub::SiteTally& site : sites) text.sites.push_back(site.label);
        // An unset coverPicture gives an empty picture, which drawCover treats as none.
        return epub::drawCover(text, m_sources.coverPicture ? m_sources.coverPicture() : "");
    }

    void addImages() {
        const auto& entries = m_images.entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            m_zip.addGenerated(
                inPackage(entries[i].file),
                [this, i] {
                    // The image's index in the book is looked up when the entry is written; what
                    // accept returns is what the entry stores.
                    const std::size_t source = m_images.entries()[i].source;
                    return m_images.accept(i, m_sources.imageBytes(source));
                },
                ZipBookFile::Compression::Store);
        }
    }

    void addChapters() {
        // The check keeps the promise of ordered, single calls to the source
        // should libzip ever change the order it writes entries in.
        for (std::size_t i = 0; i < m_book.articles.size(); ++i) {
            m_zip.addGenerated(inPackage(epub::chapterFile(i)), [this, i] {
                // m_nextArticle counts the chapters produced so far; an index out of step throws
                // rather than ask the source out of order.
                if (i != m_nextArticle)
                    throw Failure(failure::kInternal, "articles asked out of order");
                ++m_nextArticle;
                return chapter(i);
            });
        }
    }

    std::string chapter(std::size_t index) {
        const EpubArticle& entry = m_book.articles[index];
        // Only this one article is held, and it goes when the chapter is rendered.
        const Article article = m_sources.article(index);
        // Kept for the navigation and NCX, which are made after the last chapter.
        m_chapterTitles[index] = epub::chapterTitle(entry, article);
        return epub::renderChapter(entry, article, m_chapterTitles[index], m_facts.language,
                                   m_images);
    }

    void addContents() {
        const bool hasOmissions = !m_book.omissions.empty();
        // The omissions page needs no chapter titles, so it is rendered at once.
        if (hasOmissions)
            m_zip.addDeflated(inPackage(epub::kOmissionsPageFile),
                              epub::renderOmissionsPage(m_facts, m_book.omissions));
        // Generated, not rendered now: no chapter has been produced yet, so every chapter title is
        // still empty here.
        m_zip.addGenerated(inPackage(epub::kNavigationFile), [this, hasOmissions] {
            return epub::renderNavigation(m_facts, m_groups, m_chapterTitles, hasOmissions);
        });
        m_zip.addGenerated(inPackage(epub::kNcxFile), [this, hasOmissions] {
            return epub::renderNcx(m_facts, m_groups, m_chapterTitles, hasOmissions);
        });
    }

    const EpubBook& m_book;
    const EpubSources& m_sources;
    const epub::BookFacts m_facts;
    const std::vector<epub::SiteGroup> m_groups;
    epub::BookImages m_images;
    std::vector<std::string> m_chapterTitles;
    std::size_t m_nextArticle = 0;
    ZipBookFile m_zip;
};

void checkSources(const EpubBook& book, const EpubSources& sources) {
    // A missing source is accepted only when there is nothing to ask it for; coverPicture may
    // always be unset.
    if (!book.articles.empty() && !sources.article)
        throw Failure(failure::kInternal, "the book's articles have no source");
    if (!book.images.empty() && !sources.imageBytes)
        throw Failure(failure::kInternal, "the book's images have no source");
}

}  // namespace

void writeEpub(const std::string& path, const EpubBook& book, const EpubSources& sources) {
    checkSources(book, sources);
    // A temporary, so its members, the zip included, are destroyed as writeEpub returns or throws.
    BookWriting(path, book, sources).write();
}

}  // namespace bm
