#include "epub/epub_writer.h"

#include "epub/book_facts.h"
#include "epub/chapter_document.h"
#include "epub/contents_outline.h"
#include "epub/navigation_document.h"
#include "epub/ncx_document.h"
#include "epub/package_document.h"
#include "epub/title_page.h"
#include "epub/xhtml_page.h"
#include "epub/zip_book_file.h"
#include "text/failure.h"

namespace bm {
namespace {

std::string inPackage(const std::string& file) {
    return epub::kPackageFolder + file;
}

void addDocuments(epub::ZipBookFile& zip, const EpubBook& book, const epub::BookFacts& facts) {
    const std::vector<epub::SiteGroup> groups = epub::groupBySite(book.articles);
    // Reading systems find the type in the first entry, stored, at a fixed offset.
    zip.addStored("mimetype", "application/epub+zip");
    zip.addDeflated("META-INF/container.xml", epub::renderContainer());
    zip.addDeflated(epub::kPackageFile, epub::renderPackage(facts, book.articles.size()));
    zip.addDeflated(inPackage(epub::kNavigationFile),
                    epub::renderNavigation(facts, book.articles, groups));
    zip.addDeflated(inPackage(epub::kNcxFile), epub::renderNcx(facts, book.articles, groups));
    zip.addDeflated(inPackage(epub::kStyleSheetFile), epub::styleSheet());
    zip.addDeflated(inPackage(epub::kTitlePageFile), epub::renderTitlePage(facts));
}

}  // namespace

void writeEpub(const std::string& path, const EpubBook& book, const EpubBodySource& body) {
    const epub::BookFacts facts = epub::describeBook(book);
    epub::ZipBookFile zip(path, book.replaceExisting);
    addDocuments(zip, book, facts);
    // The chapters are made while the archive is written, one at a time.
    // The check keeps the promise of ordered, single calls to body should
    // libzip ever change the order it writes entries in.
    std::size_t nextBody = 0;
    for (std::size_t i = 0; i < book.articles.size(); ++i) {
        zip.addGenerated(inPackage(epub::chapterFile(i)), [&, i] {
            if (i != nextBody) throw Failure(failure::kInternal, "articles asked out of order");
            ++nextBody;
            return epub::renderChapter(book.articles[i], body(i), facts.language);
        });
    }
    zip.commit();
}

}  // namespace bm
