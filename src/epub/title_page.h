#pragma once

#include <string>
#include <vector>

#include "epub/book_facts.h"
#include "epub/contents_outline.h"

namespace bm::epub {

// The title page: the book's title, its date as a reader says it, and the
// contents by site with each site's count of articles ("The Harbour Post —
// 4 articles"); then a pointer to "Not in this book" when that page is there.
std::string renderTitlePage(const BookFacts& facts, const std::vector<SiteTally>& sites,
                            const std::vector<EpubOmission>& omissions);

// "1 article", "4 articles"
std::string countOf(std::size_t count, std::string_view thing);

}  // namespace bm::epub
