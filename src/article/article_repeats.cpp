#include "article/article_repeats.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "article/article_plain_text.h"
#include "article/article_runs.h"

namespace bm {

namespace {

// A stretch with at least this many different texts this long, said again
// in the same order, is a copy of the text...
constexpr std::size_t kLeastRepeatedTexts = 2;
constexpr std::size_t kLeastRepeatedText = 40;
// ...compared over at most so many blocks at a time, so that a page of
// thousands of like lines costs no more than a few passes over them.
constexpr std::size_t kLongestCompared = 64;

std::string blockText(const Block& block) {
    std::string text;
    switch (block.kind) {
        case BlockKind::list:
            for (const ListItem& item : block.list().items) {
                text += plainTextOf(item.blocks);
                text += '\n';
            }
            break;
        case BlockKind::quote:
            text = plainTextOf(block.quote().blocks);
            break;
        case BlockKind::paragraph:
        case BlockKind::heading:
        case BlockKind::preformatted:
            appendPlain(block.runs, text);
            break;
        case BlockKind::figure:
            text = block.figure().image;
            break;
        default:
            break;
    }
    return text;
}

}  // namespace

// A stretch that repeats an earlier stretch of different paragraphs,
// whole and in order, is a copy; one paragraph said again and again
// ("Lorem ipsum" under each heading of a sample) is the writer's.
void dropRepeatedBlocks(std::vector<Block>& blocks) {
    const std::size_t count = blocks.size();
    std::vector<std::string> texts;
    texts.reserve(count);
    for (const Block& block : blocks) texts.push_back(blockText(block));
    std::unordered_map<std::string_view, std::size_t> first;
    std::vector<bool> repeated(count, false);
    for (std::size_t i = 0; i < count;) {
        const auto [at, fresh] = first.try_emplace(texts[i], i);
        const std::size_t earlier = at->second;
        std::size_t length = 0;
        std::unordered_set<std::string_view> longTexts;
        // The copy starts after the stretch it repeats ends.
        while (!fresh && !texts[i].empty() && length < kLongestCompared && i + length < count &&
               earlier + length < i && texts[i + length] == texts[earlier + length] &&
               !texts[i + length].empty()) {
            const bool prose = blocks[i + length].kind != BlockKind::figure;
            if (prose && texts[i + length].size() >= kLeastRepeatedText)
                longTexts.insert(texts[i + length]);
            ++length;
        }
        if (longTexts.size() < kLeastRepeatedTexts) {
            ++i;
            continue;
        }
        for (std::size_t k = i; k < i + length; ++k) {
            repeated[k] = true;
            first.try_emplace(texts[k], k);
        }
        i += length;
    }
    std::size_t index = 0;
    std::erase_if(blocks, [&](const Block&) { return repeated[index++]; });
}

}  // namespace bm
