#pragma once

#include <cstddef>
#include <string>

#include "epub/book_facts.h"
#include "epub/book_images.h"

namespace bm::epub {

// META-INF/container.xml: where the package document is.
std::string renderContainer();

// What the package holds besides the fixed documents.
struct PackageContents {
    std::size_t articleCount = 0;
    const std::vector<BookImages::Entry>* images = nullptr;  // may be null: none
    bool hasOmissions = false;
};

// The package document (content.opf): metadata (with the cover named for
// EPUB 2 readers too), the manifest of every file, and the spine: the
// cover, the title page, the articles in the book's order, then "Not in
// this book" when there is such a page.
std::string renderPackage(const BookFacts& facts, const PackageContents& contents);

// Its path in the archive, as the container names it.
inline constexpr const char* kPackageFile = "OEBPS/content.opf";

}  // namespace bm::epub
