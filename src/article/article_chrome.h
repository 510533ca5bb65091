#pragma once

#include <string>
#include <string_view>

typedef struct _xmlNode xmlNode;

namespace bm {

class ArticleScorer;
struct ArticleBlock;

// The headline as keys (see titleKey): the page's <title>, and the
// headline its metadata states.
struct TitleKeys {
    std::string page;
    std::string headline;
};

// Decides, element by element inside the article's block, what the book
// leaves out: elements that name themselves chrome or that the scorer found
// to be teaser lists, boxes and lists of links, and the heading that only
// repeats the page's title.
class ArticleChrome {
public:
    ArticleChrome(const ArticleScorer& scorer, const ArticleBlock& article, TitleKeys titles);

    bool leavesOut(const xmlNode* element);

private:
    bool repeatsTitle(const xmlNode* heading);
    bool isAmidProse(const ArticleBlock& block) const;
    static bool hasSentenceItems(const ArticleBlock& block);
    bool isHeadlineBox(const ArticleBlock& block) const;
    static bool isLinkRow(const ArticleBlock& block);
    static bool isControlPanel(const ArticleBlock& block, std::string_view name);

    const ArticleScorer& m_scorer;
    const ArticleBlock& m_article;
    TitleKeys m_titles;
    bool m_titleDropped = false;
};

}  // namespace bm
