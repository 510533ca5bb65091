#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

typedef struct _xmlNode xmlNode;

namespace bm {

class ArticleScorer;
struct ArticleBlock;

// Finds where in the page a known text stands: the article body a page
// states in its linked data. Its paragraphs are looked up by their openings
// among the page's text nodes; the block that holds most of those found is
// the article's, whatever the scores say.
class ArticleTextLocator {
public:
    // bookText: paragraphs apart by "\r" or "\r\r".
    explicit ArticleTextLocator(std::string_view bookText);

    // The innermost block under root holding nearly all the paragraphs
    // found, or null when too few of them are in the page.
    const ArticleBlock* locate(const ArticleScorer& scorer, xmlNode* root) const;

private:
    std::unordered_set<std::string> m_openings;
};

}  // namespace bm
