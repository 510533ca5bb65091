#include "article/article_repeats.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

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

void appendBlockText(const Block& block, std::string& text) {
    switch (block.kind) {
        case BlockKind::list:
            for (const ListItem& item : block.list().items) {
                text += plainTextOf(item.blocks);
                text += '\n';
            }
            break;
        case BlockKind::quote:
            text += plainTextOf(block.quote().blocks);
            break;
        case BlockKind::paragraph:
        case BlockKind::heading:
        case BlockKind::preformatted:
            appendPlain(block.runs, text);
            break;
        case BlockKind::figure:
            text += block.figure().image;
            break;
        default:
            break;
    }
}

// A block's text known by its hash and length: the blocks are compared
// without a copy of the article's text.
struct BlockKey {
    std::uint64_t hash = 0;
    std::size_t length = 0;
    bool prose = false;  // a text this long, not a picture's address

    bool operator==(const BlockKey& other) const {
        return hash == other.hash && length == other.length;
    }
};

std::uint64_t hashOf(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::vector<BlockKey> keysOf(const std::vector<Block>& blocks) {
    std::vector<BlockKey> keys;
    keys.reserve(blocks.size());
    std::string text;
    for (const Block& block : blocks) {
        text.clear();
        appendBlockText(block, text);
        keys.push_back({hashOf(text), text.size(),
                        block.kind != BlockKind::figure && text.size() >= kLeastRepeatedText});
    }
    return keys;
}

}  // namespace

// A stretch that repeats an earlier stretch of different paragraphs,
// whole and in order, is a copy; one paragraph said again and again
// ("Lorem ipsum" under each heading of a sample) is the writer's.
void dropRepeatedBlocks(std::vector<Block>& blocks) {
    const std::size_t count = blocks.size();
    if (count < 2 * kLeastRepeatedTexts) return;
    const std::vector<BlockKey> keys = keysOf(blocks);
    std::unordered_map<std::uint64_t, std::size_t> first;
    std::vector<bool> repeated(count, false);
    for (std::size_t i = 0; i < count;) {
        const auto [at, fresh] = first.try_emplace(keys[i].hash, i);
        const std::size_t earlier = at->second;
        std::size_t length = 0;
        std::vector<std::uint64_t> longTexts;
        // The copy starts after the stretch it repeats ends.
        while (!fresh && keys[i].length > 0 && length < kLongestCompared && i + length < count &&
               earlier + length < i && keys[i + length] == keys[earlier + length] &&
               keys[i + length].length > 0) {
            const BlockKey& key = keys[i + length];
            if (key.prose &&
                std::find(longTexts.begin(), longTexts.end(), key.hash) == longTexts.end())
                longTexts.push_back(key.hash);
            ++length;
        }
        if (longTexts.size() < kLeastRepeatedTexts) {
            ++i;
            continue;
        }
        for (std::size_t k = i; k < i + length; ++k) {
            repeated[k] = true;
            first.try_emplace(keys[k].hash, k);
        }
        i += length;
    }
    std::size_t index = 0;
    std::erase_if(blocks, [&](const Block&) { return repeated[index++]; });
}

}  // namespace bm
