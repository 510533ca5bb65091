#pragma once

#include <cstddef>
#include <vector>

#include "article/article_scorer.h"

namespace bm {

// Where names sank the page's densest run of prose, the wrappers of the
// story's paragraphs or columns lose the chrome their names told of
// ("rail", "layout"): they come in one kind, and that kind holds most of
// the prose around the run. A box of another kind amid them (a newsletter
// box) keeps its name. region is the block around the run and its
// columns; prose is each block's prose with its children's and
// grandchildren's; inComments marks readers' comments, no story's prose.
void dropLayoutNames(std::vector<ArticleBlock>& blocks, std::size_t region,
                     const std::vector<float>& prose, const std::vector<bool>& inComments);

// A name sinks the block no more; its tag, role or a comment's name still do.
void dropChromeName(ArticleBlock& block);

}  // namespace bm
