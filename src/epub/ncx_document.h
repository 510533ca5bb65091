#pragma once

#include <string>
#include <vector>

#include "epub/book_facts.h"
#include "epub/contents_outline.h"

namespace bm::epub {

// The NCX (toc.ncx), for reading systems older than EPUB 3: the same tree
// as the navigation document.
std::string renderNcx(const BookFacts& facts, const std::vector<EpubArticle>& articles,
                      const std::vector<SiteGroup>& groups);

}  // namespace bm::epub
