// The history's compact form of a signature: its text and what it keeps.
#include "story/story_sketch.h"

#include <gtest/gtest.h>

#include "story/story_signature.h"
#include "story_texts.h"

namespace bm {
namespace {

// Each text, from empty to 30,000 words and in other scripts, must give a sketch text of exactly
// kTextLength characters from the URL-safe base64 alphabet, parse back equal, and keep its
// tooShort flag.
TEST(StorySketchTest, TextRoundTrip) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"short", "Breaking news: more soon."},
        {"an article", test::storyText(1, 800)},
        {"a long article", test::storyText(2, 30000)},
        {"another script",
         "\u041c\u043e\u0441\u043a\u0432\u0430 \u5317\u4eac " + test::storyText(3, 200)},
    };
    for (const auto& [label, text] : cases) {
        SCOPED_TRACE(label);
        const StorySketch sketch = StorySignature(text).sketch();
        const std::string written = sketch.text();
        EXPECT_EQ(written.size(), StorySketch::kTextLength);
        // npos means every character is in the set; on failure the stream prints the text.
        EXPECT_EQ(written.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos)
            << written;
        const std::optional<StorySketch> read = StorySketch::fromText(written);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, sketch);
        EXPECT_EQ(read->tooShort(), StorySignature(text).tooShort());
    }
}

// good with the character at at replaced by c: the right length, a wrong digit.
std::string withCharacter(std::string good, std::size_t at, char c) {
    // good is taken by value, so the caller's string is unchanged; at must be below its size.
    good[at] = c;
    return good;
}

// Lengths off by one either way and single characters outside the alphabet, including standard
// base64's plus and the padding sign, must all be rejected.
TEST(StorySketchTest, NoSketchFromOtherText) {
    const std::string good = StorySignature(test::storyText(4, 500)).sketch().text();
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"a character short", good.substr(1)},
        {"a character long", good + "A"},
        {"standard base64 digit", withCharacter(good, 0, '+')},
        {"padding", withCharacter(good, good.size() - 1, '=')},
        {"a blank", withCharacter(good, 5, ' ')},
        {"an address", "https://www.example.com/2024/05/12/a-story.html"},
    };
    for (const auto& [label, text] : cases) {
        SCOPED_TRACE(label);
        EXPECT_FALSE(StorySketch::fromText(text).has_value());
    }
}

// For 60 to 20,000 words, the shingle count read back from the text may differ from the real one
// by at most 2.3 percent; each text is seeded by its own word count.
TEST(StorySketchTest, KeepsTheShingleCountWithinItsStep) {
    for (const std::size_t words : {60, 400, 3000, 20000}) {
        const StorySignature signature(test::storyText(words, words));
        const double real = static_cast<double>(signature.shingles().size());
        const double kept = StorySketch::fromText(signature.sketch().text())->shingleCount();
        EXPECT_NEAR(kept / real, 1.0, 0.023) << words << " words";
    }
}

}  // namespace
}  // namespace bm
