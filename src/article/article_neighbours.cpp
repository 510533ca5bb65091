#include "article/article_neighbours.h"

#include <libxml/tree.h>

#include <algorithm>
#include <string_view>

#include "article/article_elements.h"
#include "article/article_scorer.h"
#include "html/html_document.h"

namespace bm {

namespace {

// A neighbour joins when it holds at least a sentence of prose...
constexpr float kLeastNeighbourProse = 80;
// ...in a paragraph or two: more is a text of its own (letters, another
// story), not the lead of this one.
constexpr std::int32_t kMostNeighbourRuns = 2;
// ...with next to no links: a lead links nothing, a teaser its headline.
constexpr float kMostNeighbourLinkShare = 0.1f;
// Lines shorter than this (a byline, a date) are passed over, at most so
// many of them on each side.
constexpr float kShortLine = 60;
constexpr int kMostPassedLines = 2;
// So many neighbours at most on each side.
constexpr int kMostNeighbours = 3;

enum class Neighbour : std::uint8_t { joins, passed, ends };

Neighbour judge(const ArticleScorer& scorer, const xmlNode* element) {
    const ArticleBlock* block = scorer.blockOf(element);
    if (!block) return Neighbour::ends;
    if (block->characters <= 0) return Neighbour::passed;
    if (block->chromeOnly || block->insideChrome || isHeadingElement(elementName(element)))
        return Neighbour::ends;
    if (block->runs > kMostNeighbourRuns) return Neighbour::ends;
    const bool prose = block->content - block->chromeContent >= kLeastNeighbourProse &&
                       block->linkCharacters <= kMostNeighbourLinkShare * block->characters;
    if (prose) return Neighbour::joins;
    return block->characters < kShortLine && block->linkCharacters <= 0 ? Neighbour::passed
                                                                        : Neighbour::ends;
}

// The neighbours on one side, nearest first.
template <typename Step>
std::vector<xmlNode*> neighbours(const ArticleScorer& scorer, xmlNode* element, Step&& step) {
    std::vector<xmlNode*> found;
    int passed = 0;
    for (xmlNode* node = step(element); node && static_cast<int>(found.size()) < kMostNeighbours;
         node = step(node)) {
        if (node->type != XML_ELEMENT_NODE) continue;
        const Neighbour verdict = judge(scorer, node);
        if (verdict == Neighbour::ends) break;
        if (verdict == Neighbour::joins) {
            found.push_back(node);
            passed = 0;
        } else if (++passed > kMostPassedLines) {
            break;
        }
    }
    return found;
}

}  // namespace

std::vector<xmlNode*> articleElements(const ArticleScorer& scorer, const ArticleBlock& chosen) {
    xmlNode* element = chosen.element;
    const std::string_view name = elementName(element);
    if (name == "body" || name == "html") return {element};
    std::vector<xmlNode*> before =
        neighbours(scorer, element, [](xmlNode* node) { return node->prev; });
    std::reverse(before.begin(), before.end());
    before.push_back(element);
    for (xmlNode* after : neighbours(scorer, element, [](xmlNode* node) { return node->next; }))
        before.push_back(after);
    return before;
}

}  // namespace bm
