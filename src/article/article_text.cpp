#include "article/article_text.h"

#include <libxml/tree.h>

#include <cstdint>

#include "article/article_chrome.h"
#include "article/article_cleaner.h"
#include "article/article_json_ld.h"
#include "article/article_scorer.h"
#include "article/article_text_locator.h"
#include "article/article_text_measure.h"
#include "article/article_title.h"
#include "article/article_writer.h"
#include "html/html_document.h"

namespace bm {

namespace {

// A page without prose is an index when more than this share of its text
// is links and it has at least so many of them; else its few words are read.
constexpr float kIndexLinkShare = 0.5f;
constexpr std::int32_t kIndexLeastLinks = 5;
// An article holds at least this much prose outside chrome; less on a page
// of links is a blurb on an index.
constexpr float kLeastArticleProse = 150;

// The scores' choice may hold this share of prose beyond what the linked
// data states.
constexpr float kExtraProseShare = 0.25f;

xmlNode* bodyOf(xmlNode* root) {
    if (!root) return nullptr;
    for (xmlNode* child = root->children; child; child = child->next)
        if (elementName(child) == "body") return child;
    return root;
}

bool isIndex(const ArticleBlock& page) {
    return page.linkCharacters > kIndexLinkShare * page.characters &&
           page.links >= kIndexLeastLinks;
}

// The block that holds the article. A page whose best block holds little
// prose is an index when it is mostly links (nothing then), else a page of
// a few words, read whole.
const ArticleBlock* articleBlock(const ArticleScorer& scorer) {
    const ArticleBlock* page = scorer.rootBlock();
    if (!page || page->characters <= 0) return nullptr;
    const ArticleBlock* best = scorer.bestBlock();
    const bool thin =
        !best || best->chromeOnly || best->content - best->chromeContent < kLeastArticleProse;
    if (!thin) return best;
    if (isIndex(*page)) return nullptr;
    return best ? best : page;
}

// Where the scores chose a block around the one the linked data points at,
// holding little more prose (a lead, a box of key facts), the scores'
// choice stands; else the linked data's.
const ArticleBlock* agreedBlock(const ArticleScorer& scorer, const ArticleBlock* scored,
                                const ArticleBlock* located) {
    if (!scored) return located;
    const auto prose = [](const ArticleBlock* block) {
        return block->content - block->chromeContent;
    };
    for (const ArticleBlock* block = located; block; block = scorer.parentOf(*block)) {
        if (block != scored) continue;
        const bool littleMore = prose(scored) - prose(located) <= kExtraProseShare * prose(located);
        return littleMore ? scored : located;
    }
    return located;
}

}  // namespace

std::string articleText(HtmlDocument& document) {
    xmlNode* body = bodyOf(document.root());
    if (!body) return {};
    const std::string linkedDataBody = jsonLdArticleBody(document.root());
    const std::string titleKey = pageTitleKey(document.root());
    removeNoise(body);
    const ArticleScorer scorer(body);
    const ArticleBlock* article = articleBlock(scorer);
    const std::string linkedText = linkedDataText(linkedDataBody);
    if (const ArticleBlock* located = ArticleTextLocator(linkedText).locate(scorer, body))
        article = agreedBlock(scorer, article, scorer.outsideParagraphs(located));
    std::string text;
    if (article) {
        ArticleChrome chrome(scorer, *article, titleKey);
        text = ArticleWriter().write(
            article->element, [&](const xmlNode* element) { return chrome.leavesOut(element); });
    }
    // A page may hide its text from the tree (drawn by script) yet state it
    // in its linked data.
    if (text.size() * 2 < linkedText.size()) text = linkedText;
    if (!looksLikeLanguage(text)) return {};
    return text;
}

}  // namespace bm
