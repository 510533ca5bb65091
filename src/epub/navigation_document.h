#pragma once

#include <string>
#include <vector>

#include "epub/book_facts.h"
#include "epub/contents_outline.h"

namespace bm::epub {

// The navigation document (nav.xhtml): the table of contents (the sites
// and under each its articles' titles, then "Not in this book" when the
// book has that page) and the landmarks (cover, title page, first chapter).
// chapterTitles holds every article's title, in reading order.
std::string renderNavigation(const BookFacts& facts, const std::vector<SiteGroup>& groups,
                             const std::vector<std::string>& chapterTitles, bool hasOmissions);

}  // namespace bm::epub
