#pragma once

#include <cstddef>
#include <string>

#include "epub/book_facts.h"

namespace bm::epub {

// META-INF/container.xml: where the package document is.
std::string renderContainer();

// The package document (content.opf): metadata, the manifest of every file,
// and the spine: the title page, then the articles in the book's order.
std::string renderPackage(const BookFacts& facts, std::size_t articleCount);

// Its path in the archive, as the container names it.
inline constexpr const char* kPackageFile = "OEBPS/content.opf";

}  // namespace bm::epub
