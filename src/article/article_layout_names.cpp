#include "article/article_layout_names.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "article/article_elements.h"

namespace bm {

namespace {

// The wrappers of one kind hold at least this share of the prose around
// the run: they are its paragraphs, where a box beside the story holds far
// less.
constexpr float kLayoutKindShare = 0.5f;
// A block named as chrome inside such a wrapper is part of the paragraph
// when it holds at least this much prose (a sentence or two); a label or a
// "Share" button is less.
constexpr float kInnerParagraphProse = 100;

constexpr std::int32_t kNoWrapper = -1;

std::string_view kindOf(const ArticleBlock& block) {
    return attributeView(block.element, "class");
}

}  // namespace

void dropChromeName(ArticleBlock& block) {
    if (block.evidence == Evidence::boilerplate && !isFirmChrome(block.element))
        block.evidence = unnamedEvidence(block.element);
}

void dropLayoutNames(std::vector<ArticleBlock>& blocks, std::size_t region,
                     const std::vector<float>& prose, const std::vector<bool>& inComments) {
    const auto end = static_cast<std::size_t>(blocks[region].end);
    // For each block below the region, the outermost wrapper named as
    // chrome around it (or itself), and the prose under each kind.
    std::vector<std::int32_t> wrapper(end - region, kNoWrapper);
    std::unordered_map<std::string_view, float> proseOfKind;
    float all = 0;
    for (std::size_t i = region + 1; i < end; ++i) {
        if (inComments[i]) continue;
        const ArticleBlock& block = blocks[i];
        const auto parent = static_cast<std::size_t>(block.parent);
        std::int32_t around = parent > region ? wrapper[parent - region] : kNoWrapper;
        if (around == kNoWrapper && block.evidence == Evidence::boilerplate)
            around = static_cast<std::int32_t>(i);
        wrapper[i - region] = around;
        all += block.ownContent;
        if (around != kNoWrapper)
            proseOfKind[kindOf(blocks[static_cast<std::size_t>(around)])] += block.ownContent;
    }
    std::string_view storyKind;
    float most = 0;
    for (const auto& [kind, kindProse] : proseOfKind)
        if (kindProse > most) {
            most = kindProse;
            storyKind = kind;
        }
    if (most <= 0 || most < kLayoutKindShare * all) return;
    for (std::size_t i = region + 1; i < end; ++i) {
        const std::int32_t around = wrapper[i - region];
        if (around == kNoWrapper || kindOf(blocks[static_cast<std::size_t>(around)]) != storyKind)
            continue;
        if (static_cast<std::int32_t>(i) == around || prose[i] >= kInnerParagraphProse)
            dropChromeName(blocks[i]);
    }
}

}  // namespace bm
