#pragma once

#include <vector>

#include "article/article.h"

namespace bm {

// Takes out the blocks that repeat an earlier one word for word: a page
// drawn for several screen sizes holds its text once for each, hiding all
// but one by style sheets no reader of the page sees, and a pull quote
// that repeats a whole paragraph says nothing new. Short lines ("Step 1",
// "Ingredients") may well come twice and stay.
void dropRepeatedBlocks(std::vector<Block>& blocks);

}  // namespace bm
