#pragma once

#include <string>

#include "epub/book_facts.h"

namespace bm::epub {

// The cover's page, first in the spine: the drawn cover, alone.
std::string renderCoverPage(const BookFacts& facts);

}  // namespace bm::epub
