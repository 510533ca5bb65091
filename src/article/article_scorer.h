#pragma once

#include <cstdint>
#include <vector>

#include "article/article_class_words.h"

typedef struct _xmlNode xmlNode;

namespace bm {

// What the scorer knows of one block element (any element not inline) and
// the subtree under it.
struct ArticleBlock {
    xmlNode* element = nullptr;
    std::int32_t parent = -1;  // the enclosing block, -1 for the scored root
    std::int32_t end = 0;      // one past the last block inside it
    Evidence evidence = Evidence::neutral;
    // The first few characters of its text, and how many of them are links.
    float leadCharacters = 0;
    float leadLinkCharacters = 0;
    // The block's own text: its inline content outside nested blocks.
    float ownCharacters = 0;
    float ownLinkCharacters = 0;
    float ownPunctuation = 0;
    // The whole subtree.
    float characters = 0;
    float linkCharacters = 0;
    std::int32_t links = 0;
    std::int32_t runs = 0;           // blocks with text of their own
    std::int32_t linkRuns = 0;       // runs that are mostly a link
    std::int32_t headlineLinks = 0;  // headings that are mostly a link
    std::int32_t items = 0;          // child blocks with text
    std::int32_t teaserItems = 0;    // child blocks that read as teasers
    std::int32_t forms = 0;          // forms in it, itself included
    float runValue = 0;              // the worth of its own text: prose up, links down
    float ownContent = 0;            // the worth of its own text, when positive
    float score = 0;                 // the worth of the text runs inside: prose up, link lists down
    float content = 0;               // the positive part of score
    float chromeContent = 0;         // content inside elements that name themselves chrome
    // Chrome by name or by what it holds: prose only inside chrome, and a
    // label or heading.
    bool chromeOnly = false;
    bool insideChrome = false;  // some block around it is chrome
    bool holdsCore = false;     // it is or holds the page's densest run of prose
    float chromeDiscount = 1;   // how much chrome around the block lowers its chance
};

// Scores the text runs of a tree and finds the element that holds the
// article: the one whose runs are worth most once the prose inside chrome
// (comments, related stories...) counts against it. Marks each block element
// through its _private field, so blockOf() finds its record; the tree must
// not change while the scorer is in use.
class ArticleScorer {
public:
    // How the class and id words of the blocks around the page's densest
    // run of prose count: as for any block, or not against them.
    enum class NamesAroundCore : std::uint8_t { counted, weak };

    explicit ArticleScorer(xmlNode* root, NamesAroundCore names = NamesAroundCore::counted);

    // The block holding the article, or null when nothing reads as one.
    const ArticleBlock* bestBlock() const;
    const ArticleBlock* blockOf(const xmlNode* element) const;
    // The block itself, or the nearest enclosing one that is more than a
    // paragraph.
    const ArticleBlock* outsideParagraphs(const ArticleBlock* block) const;
    const ArticleBlock* parentOf(const ArticleBlock& block) const {
        return block.parent < 0 ? nullptr : &m_blocks[static_cast<std::size_t>(block.parent)];
    }
    std::size_t indexOf(const ArticleBlock& block) const {
        return static_cast<std::size_t>(&block - m_blocks.data());
    }
    std::size_t blockCount() const { return m_blocks.size(); }
    const ArticleBlock& blockAt(std::size_t index) const { return m_blocks[index]; }
    // The prose outside chrome in the blocks from index begin to end
    // (excluded), in document order.
    float proseBetween(std::size_t begin, std::size_t end) const {
        return m_proseBefore[end] - m_proseBefore[begin];
    }
    // The block of the page's densest run of prose, or null for a page
    // without prose.
    const ArticleBlock* proseCore() const {
        return m_core < 0 ? nullptr : &m_blocks[static_cast<std::size_t>(m_core)];
    }
    // Whether outer is inner or holds it.
    bool holds(const ArticleBlock& outer, const ArticleBlock& inner) const {
        return indexOf(outer) <= indexOf(inner) &&
               indexOf(inner) < static_cast<std::size_t>(outer.end);
    }
    // The page's whole text as the scorer saw it.
    const ArticleBlock* rootBlock() const { return m_blocks.empty() ? nullptr : &m_blocks[0]; }

private:
    static std::size_t countBlocks(xmlNode* root);
    void measureTree(xmlNode* root);
    void addLead(std::int32_t index, float characters, bool inLink);
    void addTotals();
    float runValue(const ArticleBlock& block) const;
    static bool isLinkRun(const ArticleBlock& block);
    static bool isTeaser(const ArticleBlock& block);
    static bool isTeaserList(const ArticleBlock& block);
    static bool isChromeHolder(const ArticleBlock& block);
    static bool isFormBox(const ArticleBlock& block);
    void addRunValues();
    void findProseCore(NamesAroundCore names);
    void addScores();
    bool isTeaserIndex() const;
    void addChromeContent();
    void addChromeMarks();
    float selectionScore(const ArticleBlock& block) const;

    std::vector<ArticleBlock> m_blocks;  // in document order: parents before children
    std::vector<float> m_proseBefore;    // prose outside chrome before each block, and in all
    std::int32_t m_core = -1;
};

}  // namespace bm
