#include "article/article_text_locator.h"

#include <libxml/tree.h>

#include <vector>

#include "article/article_scorer.h"
#include "article/article_tree_walk.h"

namespace bm {

namespace {

// Paragraphs are known by this many bytes of their opening, blanks
// collapsed; shorter ones are not looked for.
constexpr std::size_t kOpeningBytes = 40;
// So many paragraphs must be found before the text is taken as located...
constexpr std::size_t kLeastFound = 3;
// ...and a block holds the text when it holds this share of those found.
constexpr double kHoldingShare = 0.8;

bool isBlankAt(std::string_view text, std::size_t i, std::size_t& length) {
    const char c = text[i];
    length = 1;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') return true;
    // A no-break space stands where the linked data has a plain one.
    if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
        length = 2;
        return true;
    }
    return false;
}

// The first kOpeningBytes of text, blanks collapsed and trimmed at the
// start; empty when the text is shorter.
std::string openingOf(std::string_view text) {
    std::string opening;
    bool gap = false;
    for (std::size_t i = 0; i < text.size() && opening.size() < kOpeningBytes;) {
        std::size_t length = 1;
        if (isBlankAt(text, i, length)) {
            gap = !opening.empty();
        } else {
            if (gap) opening += ' ';
            gap = false;
            opening += text[i];
        }
        i += length;
    }
    if (opening.size() > kOpeningBytes) opening.resize(kOpeningBytes);
    return opening.size() == kOpeningBytes ? opening : std::string();
}

const ArticleBlock* enclosingBlock(const ArticleScorer& scorer, const xmlNode* node) {
    for (; node; node = node->parent)
        if (const ArticleBlock* block = scorer.blockOf(node)) return block;
    return nullptr;
}

}  // namespace

ArticleTextLocator::ArticleTextLocator(std::string_view bookText) {
    std::size_t start = 0;
    while (start < bookText.size()) {
        std::size_t end = bookText.find('\r', start);
        if (end == std::string_view::npos) end = bookText.size();
        std::string opening = openingOf(bookText.substr(start, end - start));
        if (!opening.empty()) m_openings.insert(std::move(opening));
        start = end + 1;
    }
}

const ArticleBlock* ArticleTextLocator::locate(const ArticleScorer& scorer, xmlNode* root) const {
    if (m_openings.size() < kLeastFound || !root) return nullptr;
    std::vector<const ArticleBlock*> found;
    walkTree(
        root,
        [&](xmlNode* node) {
            if (node->type == XML_TEXT_NODE && node->content &&
                m_openings.count(openingOf(reinterpret_cast<const char*>(node->content))))
                found.push_back(enclosingBlock(scorer, node));
            return true;
        },
        [](xmlNode*) {});
    if (found.size() < kLeastFound) return nullptr;
    // Every block on the way up counts the paragraphs under it; those that
    // hold enough form one line of ancestors, and the innermost comes last
    // in document order.
    std::vector<std::size_t> held(scorer.blockCount(), 0);
    const double enough = kHoldingShare * static_cast<double>(found.size());
    const ArticleBlock* innermost = nullptr;
    for (const ArticleBlock* paragraph : found) {
        if (!paragraph) continue;
        for (const ArticleBlock* block = paragraph; block; block = scorer.parentOf(*block)) {
            const std::size_t index = scorer.indexOf(*block);
            if (static_cast<double>(++held[index]) < enough) continue;
            if (!innermost || index > scorer.indexOf(*innermost)) innermost = block;
        }
    }
    return innermost;
}

}  // namespace bm
