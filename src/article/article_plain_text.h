#pragma once

#include <string>
#include <vector>

#include "article/article.h"

namespace bm {

// The book's plain text of blocks, as articlePlainText gives it.
std::string plainTextOf(const std::vector<Block>& blocks);

}  // namespace bm
