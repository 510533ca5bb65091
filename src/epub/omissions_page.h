#pragma once

#include <string>
#include <vector>

#include "epub/book_facts.h"
#include "epub/epub_writer.h"

namespace bm::epub {

// The last page, "Not in this book": the sites, then the articles, that
// failed, each with why and where it was to come from.
std::string renderOmissionsPage(const BookFacts& facts, const std::vector<EpubOmission>& omissions);

}  // namespace bm::epub
