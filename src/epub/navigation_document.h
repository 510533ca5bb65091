#pragma once

#include <string>
#include <vector>

#include "epub/book_facts.h"
#include "epub/contents_outline.h"

namespace bm::epub {

// The navigation document (nav.xhtml): the table of contents, the sites and
// under each its articles' titles.
std::string renderNavigation(const BookFacts& facts, const std::vector<EpubArticle>& articles,
                             const std::vector<SiteGroup>& groups);

}  // namespace bm::epub
