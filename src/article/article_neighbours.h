#pragma once

#include <vector>

typedef struct _xmlNode xmlNode;

namespace bm {

class ArticleScorer;
struct ArticleBlock;

// The elements that make the article, in page order: the chosen block, and
// the paragraphs of prose standing beside it in wrappers of their own (a
// lead or standfirst above the body, a last paragraph after a box). Reads
// outwards from the block, over short lines (a byline, a date) and empty
// elements, and stops at anything else: a heading, a list of links, chrome.
std::vector<xmlNode*> articleElements(const ArticleScorer& scorer, const ArticleBlock& chosen);

}  // namespace bm
