// Stretches of text a page says twice: copies for other screen sizes go,
// a line the writer repeats stays.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "article/article_repeats.h"

namespace bm {
namespace {

// One input of paragraph texts, and the texts that must remain after repeated blocks are dropped.
struct RepeatCase {
    const char* name;
    std::vector<std::string> paragraphs;
    std::vector<std::string> kept;
};

// GoogleTest prints a parameter with this on failure, so a case shows by its name rather than as
// raw bytes.
void PrintTo(const RepeatCase& repeat, std::ostream* out) {
    *out << repeat.name;
}

// Each text becomes a paragraph block with a single text run.
std::vector<Block> paragraphBlocks(const std::vector<std::string>& texts) {
    std::vector<Block> blocks;
    for (const std::string& text : texts) {
        Block block(BlockKind::paragraph);
        block.runs.emplace_back(InlineKind::text, text);
        blocks.push_back(std::move(block));
    }
    return blocks;
}

// Reads back the first run of each block, which blocks built by paragraphBlocks always have.
std::vector<std::string> textsOf(const std::vector<Block>& blocks) {
    std::vector<std::string> texts;
    for (const Block& block : blocks) texts.push_back(block.runs.front().text);
    return texts;
}

// These are sentences of a paragraph's length; kSample is the text a writer repeats in the cases
// below.
const std::string kFirst = "The council met on Monday and agreed to repair the old bridge.";
const std::string kSecond = "Residents said the works would close the road for several weeks.";
const std::string kThird = "The mayor promised a ferry in the meantime, every half hour.";
const std::string kSample = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do.";

class RepeatedBlocksTest : public testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatedBlocksTest, KeepsOneCopyOfTheText) {
    std::vector<Block> blocks = paragraphBlocks(GetParam().paragraphs);
    // Drops in place, so the same vector is then compared.
    dropRepeatedBlocks(blocks);
    EXPECT_EQ(textsOf(blocks), GetParam().kept);
}

// Only a whole stretch said again, here a heading and three paragraphs, goes, turning eight blocks
// into four. One paragraph said again, alone or with headings between, stays, and so do short
// lines said again before a new paragraph.
INSTANTIATE_TEST_SUITE_P(
    Stretches, RepeatedBlocksTest,
    testing::Values(
        RepeatCase{"text drawn for two screen sizes",
                   {"Bridge to close", kFirst, kSecond, kThird, "Bridge to close", kFirst, kSecond,
                    kThird},
                   {"Bridge to close", kFirst, kSecond, kThird}},
        RepeatCase{"text without repeats", {kFirst, kSecond, kThird}, {kFirst, kSecond, kThird}},
        RepeatCase{"one paragraph said again under each heading",
                   {kSample, "First heading", kSample, "Second heading", kSample},
                   {kSample, "First heading", kSample, "Second heading", kSample}},
        RepeatCase{"one paragraph said again and again",
                   {kSample, kSample, kSample, kSample},
                   {kSample, kSample, kSample, kSample}},
        RepeatCase{"a single paragraph said twice",
                   {kFirst, kSecond, kFirst, kThird},
                   {kFirst, kSecond, kFirst, kThird}},
        RepeatCase{"short lines said twice",
                   {"Step 1", "Step 2", kFirst, "Step 1", "Step 2", kSecond},
                   {"Step 1", "Step 2", kFirst, "Step 1", "Step 2", kSecond}}),
    [](const testing::TestParamInfo<RepeatCase>& info) {
        // GoogleTest names take only letters, digits and underscores, so each space becomes one:
        // "short lines said twice" gives short_lines_said_twice.
        std::string name;
        for (const char c : std::string(info.param.name)) name += c == ' ' ? '_' : c;
        return name;
    });

}  // namespace
}  // namespace bm
