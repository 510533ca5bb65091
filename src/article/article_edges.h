#pragma once

#include <vector>

#include "article/article.h"

namespace bm {

// Takes off the top and the bottom of an article the lines that are about
// it rather than of it: bylines ("By Jane Doe", a line naming one of the
// article's bylines), datelines and "updated" lines, which the article's
// fields hold already, the time it takes to read ("5 min read"), and over
// it the trail of links to its sections that ends in its headline. Only
// short lines at the edges go: the same words amid the story are the
// story's.
void trimEdges(std::vector<Block>& blocks, const Article& article);

// Takes out, wherever they stand, the lines that only label the slot of an
// advertisement ("Advertisement", "Anzeige"): the advertisement itself is
// gone with the page's noise.
void dropAdvertisementLabels(std::vector<Block>& blocks);

}  // namespace bm
