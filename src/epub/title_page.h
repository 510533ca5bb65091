#pragma once

#include <string>

#include "epub/book_facts.h"

namespace bm::epub {

// The title page: the book's title, its date and description, and the
// sites read.
std::string renderTitlePage(const BookFacts& facts);

}  // namespace bm::epub
