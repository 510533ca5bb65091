#pragma once

#include <string>
#include <string_view>

typedef struct _xmlNode xmlNode;

namespace bm {

class ArticleScorer;
struct ArticleBlock;

// Decides, element by element inside the article's block, what the book
// leaves out: elements that name themselves chrome or that the scorer found
// to be teaser lists, boxes and lists of links, and the heading that only
// repeats the page's title.
class ArticleChrome {
public:
    ArticleChrome(const ArticleScorer& scorer, const ArticleBlock& article,
                  std::string pageTitleKey);

    bool leavesOut(const xmlNode* element);

private:
    bool repeatsTitle(const xmlNode* heading);
    bool isAmidProse(const ArticleBlock& block) const;
    static bool hasSentenceItems(const ArticleBlock& block);
    static bool isControlPanel(const ArticleBlock& block, std::string_view name);

    const ArticleScorer& m_scorer;
    const ArticleBlock& m_article;
    std::string m_pageTitleKey;
    bool m_titleDropped = false;
};

}  // namespace bm
