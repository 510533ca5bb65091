#include "article/article_chrome.h"

#include <libxml/tree.h>

#include <cstdint>

#include "article/article_elements.h"
#include "article/article_scorer.h"
#include "article/article_title.h"
#include "article/article_tree_walk.h"
#include "html/html_document.h"

namespace bm {

namespace {

// A box worth less than nothing goes when at least this share of its text
// is links: a menu, a list of headlines; a list of notes that link their
// sources stays...
constexpr float kLinkBoxShare = 0.6f;
// ...and so does one with at least this much of the article's prose before
// it and after it, when its items are sentences or headlines at least this
// long on average: menus and other stories stand at the article's edges, and
// a menu's entries are a word or two...
constexpr float kProseAround = 150;
constexpr float kLeastItemCharacters = 20;
// ...unless at least this share of it is links, outside a list item: a box
// of nothing but headlines ("More about...") amid the text points to other
// stories, where a writer's list of links hangs under an item of the text.
constexpr float kAllLinksShare = 0.95f;
// A line at least this long with at least this share of link text points
// elsewhere; shorter ones are labels and go with their box, if at all.
constexpr float kShortestLinkRow = 15;
constexpr float kLinkRowShare = 0.7f;
// A box of at least this many runs with less than this share of prose is a
// control panel.
constexpr std::int32_t kPanelLeastRuns = 8;
constexpr float kPanelProseShare = 0.1f;

std::string textUnder(xmlNode* element) {
    std::string text;
    walkTree(
        element,
        [&](xmlNode* node) {
            if (node->type == XML_TEXT_NODE && node->content)
                text += reinterpret_cast<const char*>(node->content);
            return true;
        },
        [](xmlNode*) {});
    return text;
}

}  // namespace

ArticleChrome::ArticleChrome(const ArticleScorer& scorer, const ArticleBlock& article,
                             TitleKeys titles)
    : m_scorer(scorer), m_article(article), m_titles(std::move(titles)) {}

bool ArticleChrome::leavesOut(const xmlNode* element) {
    const ArticleBlock* block = m_scorer.blockOf(element);
    if (!block) return false;
    if (block->chromeOnly) return true;
    const std::string_view name = elementName(element);
    if (isHeadingElement(name)) return repeatsTitle(element);
    if (isTablePart(name)) return false;
    // An item of a list of links is the list's to judge.
    if (isParagraphElement(name)) return name == "p" && isLinkRow(*block);
    // Lists, tables and boxes of links go as a whole; a paragraph, row or
    // cell of links within the text stays.
    if (block->score < 0 && block->linkCharacters >= kLinkBoxShare * block->characters)
        return !(isAmidProse(*block) && hasSentenceItems(*block) && !isHeadlineBox(*block));
    return isControlPanel(*block, name);
}

bool ArticleChrome::isAmidProse(const ArticleBlock& block) const {
    const auto article = static_cast<std::size_t>(m_article.end);
    const float before =
        m_scorer.proseBetween(m_scorer.indexOf(m_article), m_scorer.indexOf(block));
    const float after = m_scorer.proseBetween(static_cast<std::size_t>(block.end), article);
    return before >= kProseAround && after >= kProseAround;
}

bool ArticleChrome::hasSentenceItems(const ArticleBlock& block) {
    return block.characters >= kLeastItemCharacters * static_cast<float>(block.runs);
}

bool ArticleChrome::isHeadlineBox(const ArticleBlock& block) const {
    const ArticleBlock* parent = m_scorer.parentOf(block);
    const bool underItem = parent && isParagraphElement(elementName(parent->element));
    return !underItem && block.linkCharacters >= kAllLinksShare * block.characters;
}

// Many labels and next to no prose, outside a table or list: the buttons
// and settings of a player or a widget.
bool ArticleChrome::isControlPanel(const ArticleBlock& block, std::string_view name) {
    if (name == "table" || name == "ul" || name == "ol" || name == "dl") return false;
    return block.runs >= kPanelLeastRuns && block.content < kPanelProseShare * block.characters;
}

// A line that is nearly all a link or two: "Read more: <another story>",
// a row of related headlines inside the body. A link in a sentence is a
// small part of its line.
bool ArticleChrome::isLinkRow(const ArticleBlock& block) {
    return block.characters >= kShortestLinkRow &&
           block.linkCharacters >= kLinkRowShare * block.characters;
}

// Only the first such heading: a later one is a section of the text.
bool ArticleChrome::repeatsTitle(const xmlNode* heading) {
    if (m_titleDropped) return false;
    const std::string key = titleKey(textUnder(const_cast<xmlNode*>(heading)));
    m_titleDropped =
        headingRepeatsTitle(key, m_titles.page) || (key == m_titles.headline && !key.empty());
    return m_titleDropped;
}

}  // namespace bm
