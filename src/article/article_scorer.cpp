#include "article/article_scorer.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cstdint>

#include "article/article_elements.h"
#include "article/article_layout_names.h"
#include "article/article_text_measure.h"
#include "article/article_tree_walk.h"
#include "html/html_document.h"

namespace bm {

namespace {

// Below this many characters, a run without punctuation is a label, a date,
// a name: it neither makes nor breaks an article.
constexpr float kShortRun = 25;
// A text at least this long with fewer blanks than one in so many
// characters is code or data a broken tag spilled into the page: no text a
// reader reads, so it counts for nothing.
constexpr float kShortestSpacedRun = 40;
constexpr float kCharactersPerBlank = 20;
// Link text costs this much per character: menus and link lists pull the
// elements around them down.
constexpr float kLinkCost = 0.5f;
// Where the runs around a piece of prose are mostly links, the prose is a
// teaser: past this share of link text it starts to lose its worth...
constexpr float kTeaserDensity = 0.3f;
// ...and by this much per unit of link share beyond it.
constexpr float kTeaserSlope = 2.0f;
// A run at least this long, more than this share of it link text, is a
// headline or menu entry pointing elsewhere.
constexpr float kShortestLinkRun = 10;
constexpr float kLinkRunDensity = 0.5f;
// How a block begins: its first this many characters, and the share of
// them that must be link text for it to begin with a headline link.
constexpr float kLeadCharacters = 40;
constexpr float kLeadLinkShare = 0.5f;
// A teaser holds one to a few such runs and at most this much prose...
constexpr std::int32_t kTeaserMostLinkRuns = 3;
constexpr float kTeaserMostContent = 600;
// ...and a list of other stories is at least this many items, this share
// of them teasers.
constexpr std::int32_t kTeaserListLeastItems = 3;
constexpr float kTeaserListShare = 0.7f;
// A paragraph's prose counts for the blocks this many levels above it: a
// story's paragraphs stand side by side, each maybe in a wrapper.
constexpr int kCoreLevels = 2;
// A box with a form and at most this much prose (a line or two of
// invitation) is the form's: a sign-up, a search, a reply.
constexpr float kFormBoxProse = 200;
// A block with at least this share of its prose inside chrome is chrome.
constexpr float kChromeHolderShare = 0.9f;
// An element inside chrome is a poor candidate, and the worse the deeper;
// one that names itself content (article, main, "story-body") a better one.
constexpr float kChromeCandidate = 0.2f;
constexpr float kContentCandidate = 1.25f;

bool isUnspacedCode(const TextMeasure& measure) {
    return measure.characters >= kShortestSpacedRun &&
           measure.spacing * kCharactersPerBlank < measure.characters;
}

std::int32_t indexFromPrivate(const xmlNode* element) {
    return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(element->_private)) - 1;
}

void* privateFromIndex(std::size_t index) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(index + 1));
}

}  // namespace

ArticleScorer::ArticleScorer(xmlNode* root, NamesAroundCore names) {
    if (!root) return;
    measureTree(root);
    addTotals();
    addRunValues();
    findProseCore(names);
    addScores();
    addChromeContent();
    addChromeMarks();
}

// The records are counted before they are made: a vector that doubles
// would hold twice the page's elements at its peak.
std::size_t ArticleScorer::countBlocks(xmlNode* root) {
    std::size_t count = 0;
    walkTree(
        root,
        [&](xmlNode* node) {
            if (node->type != XML_ELEMENT_NODE) return false;
            if (node == root || !isInlineElement(elementName(node))) ++count;
            return true;
        },
        [](xmlNode*) {});
    return count;
}

void ArticleScorer::measureTree(xmlNode* root) {
    m_blocks.reserve(countBlocks(root));
    std::int32_t current = -1;
    int linkDepth = 0;
    const auto isBlock = [root](xmlNode* node) {
        return node == root || !isInlineElement(elementName(node));
    };
    const auto enter = [&](xmlNode* node) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (current < 0 || !node->content) return false;
            const TextMeasure measure = measureText(reinterpret_cast<const char*>(node->content));
            if (linkDepth == 0 && isUnspacedCode(measure)) return false;
            if (measure.characters > 0) addLead(current, measure.characters, linkDepth > 0);
            ArticleBlock& block = m_blocks[static_cast<std::size_t>(current)];
            block.ownCharacters += measure.characters;
            block.ownPunctuation += measure.punctuation;
            if (linkDepth > 0) block.ownLinkCharacters += measure.characters;
            return false;
        }
        if (node->type != XML_ELEMENT_NODE) return false;
        if (!isBlock(node)) {
            if (elementName(node) == "a") {
                ++linkDepth;
                if (current >= 0) ++m_blocks[static_cast<std::size_t>(current)].links;
            }
            return true;
        }
        ArticleBlock block;
        block.element = node;
        block.parent = current;
        block.evidence = elementEvidence(node);
        node->_private = privateFromIndex(m_blocks.size());
        current = static_cast<std::int32_t>(m_blocks.size());
        m_blocks.push_back(block);
        return true;
    };
    const auto leave = [&](xmlNode* node) {
        if (node->type != XML_ELEMENT_NODE) return;
        if (isBlock(node)) {
            ArticleBlock& block = m_blocks[static_cast<std::size_t>(current)];
            block.end = static_cast<std::int32_t>(m_blocks.size());
            current = block.parent;
        } else if (elementName(node) == "a")
            --linkDepth;
    };
    walkTree(root, enter, leave);
}

// Gives the text to the leads of the block and of those ancestors whose
// lead is not full yet. An ancestor has seen all its descendants' text, so
// where one lead is full, those above are too.
void ArticleScorer::addLead(std::int32_t index, float characters, bool inLink) {
    while (index >= 0) {
        ArticleBlock& block = m_blocks[static_cast<std::size_t>(index)];
        const float room = kLeadCharacters - block.leadCharacters;
        if (room <= 0) return;
        const float taken = std::min(room, characters);
        block.leadCharacters += taken;
        if (inLink) block.leadLinkCharacters += taken;
        index = block.parent;
    }
}

// Children come after their parents, so a walk backwards sums each subtree
// before its parent takes it.
void ArticleScorer::addTotals() {
    for (std::size_t i = m_blocks.size(); i-- > 0;) {
        ArticleBlock& block = m_blocks[i];
        block.characters += block.ownCharacters;
        block.linkCharacters += block.ownLinkCharacters;
        if (block.parent < 0) continue;
        ArticleBlock& parent = m_blocks[static_cast<std::size_t>(block.parent)];
        parent.characters += block.characters;
        parent.linkCharacters += block.linkCharacters;
        parent.links += block.links;
    }
}

float ArticleScorer::runValue(const ArticleBlock& block) const {
    const float own = block.ownCharacters;
    if (own <= 0) return 0;
    const float link = block.ownLinkCharacters;
    const float plain = own - link;
    const float ownDensity = link / own;
    if (ownDensity > kLinkRunDensity) return -link * kLinkCost;
    if (plain < kShortRun && block.ownPunctuation == 0) return 0;
    const ArticleBlock& around =
        block.parent >= 0 ? m_blocks[static_cast<std::size_t>(block.parent)] : block;
    const float aroundDensity =
        around.characters > 0 ? around.linkCharacters / around.characters : 0;
    float worth = 1 - ownDensity;
    if (aroundDensity > kTeaserDensity)
        worth *= std::max(0.0f, 1 - (aroundDensity - kTeaserDensity) * kTeaserSlope);
    return plain * worth;
}

bool ArticleScorer::isLinkRun(const ArticleBlock& block) {
    return block.ownCharacters >= kShortestLinkRun &&
           block.ownLinkCharacters > kLinkRunDensity * block.ownCharacters;
}

// A teaser: a headline that links elsewhere (first, or as a heading after
// a kicker), then a little prose.
bool ArticleScorer::isTeaser(const ArticleBlock& block) {
    const bool leadsWithLink = block.leadLinkCharacters >= kLeadLinkShare * block.leadCharacters;
    return (leadsWithLink || block.headlineLinks > 0) && block.linkRuns >= 1 &&
           block.linkRuns <= kTeaserMostLinkRuns && block.content > 0 &&
           block.content <= kTeaserMostContent;
}

// Items that are nearly all teasers make a list of other stories, whatever
// the page calls it.
bool ArticleScorer::isTeaserList(const ArticleBlock& block) {
    return block.items >= kTeaserListLeastItems &&
           block.teaserItems >= kTeaserListShare * static_cast<float>(block.items);
}

// A box whose prose is all chrome is chrome with its heading or label.
bool ArticleScorer::isChromeHolder(const ArticleBlock& block) {
    return block.chromeContent > 0 && block.chromeContent >= kChromeHolderShare * block.content;
}

bool ArticleScorer::isFormBox(const ArticleBlock& block) {
    return block.forms > 0 && block.content <= kFormBoxProse;
}

void ArticleScorer::addRunValues() {
    for (std::size_t i = m_blocks.size(); i-- > 0;) {
        ArticleBlock& block = m_blocks[i];
        block.runValue = runValue(block);
        block.ownContent = std::max(0.0f, block.runValue);
    }
}

// The page's densest run of prose: the block whose own text and its
// children's and grandchildren's make the most prose, a story's paragraphs
// side by side, each maybe in a wrapper of its own. Its wrappers are the
// article's, whatever layout their names tell of ("has-sidebar", "rail",
// "col-main"): names are weak evidence, and no name but a tag, a role or a
// comment's sinks them, when names are weak around it. Comments are no
// part of it, however long.
void ArticleScorer::findProseCore(NamesAroundCore names) {
    std::vector<float> prose(m_blocks.size(), 0);
    std::vector<bool> inComments(m_blocks.size(), false);
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        const ArticleBlock& block = m_blocks[i];
        inComments[i] =
            (block.parent >= 0 && inComments[static_cast<std::size_t>(block.parent)]) ||
            (block.evidence == Evidence::boilerplate && isNamedForComments(block.element));
        if (inComments[i]) continue;
        std::int32_t holder = static_cast<std::int32_t>(i);
        for (int level = 0; level <= kCoreLevels && holder >= 0; ++level) {
            prose[static_cast<std::size_t>(holder)] += m_blocks[i].ownContent;
            holder = m_blocks[static_cast<std::size_t>(holder)].parent;
        }
    }
    float densest = 0;
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        if (prose[i] <= densest) continue;
        densest = prose[i];
        m_core = static_cast<std::int32_t>(i);
    }
    const bool weak = names == NamesAroundCore::weak;
    for (std::int32_t i = m_core; i >= 0; i = m_blocks[static_cast<std::size_t>(i)].parent) {
        ArticleBlock& block = m_blocks[static_cast<std::size_t>(i)];
        block.holdsCore = true;
        if (weak) dropChromeName(block);
    }
    if (!weak || m_core < 0) return;
    // The run and the columns beside it: a story may stand in several.
    const ArticleBlock& core = m_blocks[static_cast<std::size_t>(m_core)];
    const auto region = static_cast<std::size_t>(core.parent >= 0 ? core.parent : m_core);
    dropLayoutNames(m_blocks, region, prose, inComments);
}

void ArticleScorer::addScores() {
    for (std::size_t i = m_blocks.size(); i-- > 0;) {
        ArticleBlock& block = m_blocks[i];
        const float run = block.runValue;
        block.score += run;
        block.content += block.ownContent;
        if (isLinkRun(block)) ++block.linkRuns;
        if (isLinkRun(block) && isHeadingElement(elementName(block.element))) ++block.headlineLinks;
        if (block.ownCharacters > 0) ++block.runs;
        if (elementName(block.element) == "form") ++block.forms;
        if (block.parent < 0) continue;
        ArticleBlock& parent = m_blocks[static_cast<std::size_t>(block.parent)];
        parent.score += block.score;
        parent.content += block.content;
        parent.linkRuns += block.linkRuns;
        parent.headlineLinks += block.headlineLinks;
        parent.runs += block.runs;
        parent.forms += block.forms;
        if (block.characters > 0) ++parent.items;
        if (isTeaser(block)) ++parent.teaserItems;
    }
}

// Whether the page's densest prose lies in a list of teasers: the page is
// an index (a section front), and its other lists of teasers are as much
// its content as that one.
bool ArticleScorer::isTeaserIndex() const {
    for (std::int32_t i = m_core; i > 0; i = m_blocks[static_cast<std::size_t>(i)].parent)
        if (isTeaserList(m_blocks[static_cast<std::size_t>(i)])) return true;
    return false;
}

// Lists of other stories are chrome around an article, but not on an index
// of such lists.
void ArticleScorer::addChromeContent() {
    const bool teasersAreChrome = !isTeaserIndex();
    for (std::size_t i = m_blocks.size(); i-- > 0;) {
        ArticleBlock& block = m_blocks[i];
        if (block.parent < 0) continue;
        if (teasersAreChrome && isTeaserList(block) && !block.holdsCore)
            block.evidence = Evidence::boilerplate;
        block.chromeOnly =
            block.evidence == Evidence::boilerplate || isChromeHolder(block) || isFormBox(block);
        ArticleBlock& parent = m_blocks[static_cast<std::size_t>(block.parent)];
        parent.chromeContent += block.chromeOnly ? block.content : block.chromeContent;
    }
}

// Parents come first: each block takes its parent's discount and adds its
// own, and learns whether chrome is around it.
void ArticleScorer::addChromeMarks() {
    m_proseBefore.assign(m_blocks.size() + 1, 0);
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        ArticleBlock& block = m_blocks[i];
        if (block.parent >= 0) {
            const ArticleBlock& parent = m_blocks[static_cast<std::size_t>(block.parent)];
            block.chromeDiscount = parent.chromeDiscount;
            block.insideChrome = parent.insideChrome || parent.chromeOnly;
        }
        if (block.evidence == Evidence::boilerplate) block.chromeDiscount *= kChromeCandidate;
        const bool chrome = block.insideChrome || block.chromeOnly;
        m_proseBefore[i + 1] = m_proseBefore[i] + (chrome ? 0 : block.ownContent);
    }
}

float ArticleScorer::selectionScore(const ArticleBlock& block) const {
    // Prose inside chrome does not count for the elements holding it.
    float score = block.score - block.chromeContent;
    if (score <= 0) return score;
    score *= block.chromeDiscount;
    if (block.evidence == Evidence::content) score *= kContentCandidate;
    return score;
}

const ArticleBlock* ArticleScorer::bestBlock() const {
    const ArticleBlock* best = nullptr;
    float bestScore = 0;
    for (const ArticleBlock& block : m_blocks) {
        const float score = selectionScore(block);
        // On a tie the inner element wins: the wrapper adds nothing.
        if (score > 0 && score >= bestScore) {
            best = &block;
            bestScore = score;
        }
    }
    return outsideParagraphs(best);
}

// A paragraph is part of an article, never all of it: what stands around it
// (headings, a lead, a second text) belongs with it.
const ArticleBlock* ArticleScorer::outsideParagraphs(const ArticleBlock* block) const {
    while (block && block->parent >= 0 && isParagraphElement(elementName(block->element)))
        block = &m_blocks[static_cast<std::size_t>(block->parent)];
    return block;
}

const ArticleBlock* ArticleScorer::blockOf(const xmlNode* element) const {
    if (!element || element->type != XML_ELEMENT_NODE) return nullptr;
    const std::int32_t index = indexFromPrivate(element);
    if (index < 0 || static_cast<std::size_t>(index) >= m_blocks.size()) return nullptr;
    const ArticleBlock& block = m_blocks[static_cast<std::size_t>(index)];
    return block.element == element ? &block : nullptr;
}

}  // namespace bm
