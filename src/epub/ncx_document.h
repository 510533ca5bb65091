#pragma once

#include <string>
#include <vector>

#include "epub/book_facts.h"
#include "epub/contents_outline.h"

namespace bm::epub {

// The NCX (toc.ncx), for reading systems older than EPUB 3: the same tree
// as the navigation document's table of contents.
std::string renderNcx(const BookFacts& facts, const std::vector<SiteGroup>& groups,
                      const std::vector<std::string>& chapterTitles, bool hasOmissions);

}  // namespace bm::epub
