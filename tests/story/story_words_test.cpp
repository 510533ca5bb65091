// The words a story's signature is made of.
#include "story/story_words.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

struct WordsCase {
    const char* label;
    std::string text;
    std::vector<std::string> words;
};

TEST(StoryWordsTest, FoldsCaseAndDropsPunctuation) {
    const std::vector<WordsCase> cases = {
        {"ASCII", "Hello, WORLD! A test\u2014really.", {"hello", "world", "a", "test", "really"}},
        {"apostrophes join",
         "Don't DON\u2019T players' l\u2019homme",
         {"dont", "dont", "players", "lhomme"}},
        {"hyphens and numbers part",
         "well-known 3.5 per-cent",
         {"well", "known", "3", "5", "per", "cent"}},
        {"Latin-1",
         "\u00c9LAN \u00c9lan \u00e9lan \u00c6R\u00d8",
         {"\u00e9lan", "\u00e9lan", "\u00e9lan", "\u00e6r\u00f8"}},
        {"Latin Extended-A",
         "\u0141\u00d3D\u0179 \u0141\u00f3d\u017a \u0160KODA \u0130stanbul",
         {"\u0142\u00f3d\u017a", "\u0142\u00f3d\u017a", "\u0161koda", "istanbul"}},
        {"Greek",
         "\u0391\u0398\u0397\u039d\u0391 \u03b1\u03b8\u03b7\u03bd\u03b1 \u039f\u0394\u039f\u03a3 "
         "\u03bf\u03b4\u03bf\u03c2",
         {"\u03b1\u03b8\u03b7\u03bd\u03b1", "\u03b1\u03b8\u03b7\u03bd\u03b1",
          "\u03bf\u03b4\u03bf\u03c3", "\u03bf\u03b4\u03bf\u03c3"}},
        {"Cyrillic",
         "\u041c\u041e\u0421\u041a\u0412\u0410 \u041c\u043e\u0441\u043a\u0432\u0430 "
         "\u0401\u041b\u041a\u0410",
         {"\u043c\u043e\u0441\u043a\u0432\u0430", "\u043c\u043e\u0441\u043a\u0432\u0430",
          "\u0451\u043b\u043a\u0430"}},
        {"full-width forms", "\uff21\uff22\uff43\uff11\uff12\uff01", {"abc12"}},
        {"each Chinese or Japanese character a word",
         "\u5317\u4eac\u3002\u6771\u4eac\u3067",
         {"\u5317", "\u4eac", "\u6771", "\u4eac", "\u3067"}},
        {"soft hyphen and zero-width space join",
         "news\u00adpaper in\u200bside",
         {"newspaper", "inside"}},
        {"symbols and emoji part",
         "Price: 5 \u20ac \U0001F600 ok \u00a9 2024",
         {"price", "5", "ok", "2024"}},
        {"invalid UTF-8 parts",
         "abc\xff"
         "def ab\xc3",
         {"abc", "def", "ab"}},
        {"nothing", " ,;! ", {}},
    };
    for (const WordsCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Compared as whole vectors, so word order and count matter.
        EXPECT_EQ(storyWords(c.text), c.words);
    }
}

TEST(StoryWordsTest, HashesTellWordsApartAsTheWordsDo) {
    // Accented and plain forms stay different after folding, Don't and dont are one word, and do
    // and nt are two more. So the hashes must follow the folding without merging neighbouring
    // words.
    const std::string text = "\u00c9lan \u00e9lan ELAN elan Don't dont do nt";
    const std::vector<std::string> words = storyWords(text);
    const std::vector<std::uint64_t> hashes = storyWordHashes(text);
    // One hash per word, in the same order.
    ASSERT_EQ(hashes.size(), words.size());
    // Checks every ordered pair, including each word with itself: hashes must be equal exactly
    // where the words are equal.
    for (std::size_t i = 0; i < words.size(); ++i)
        for (std::size_t j = 0; j < words.size(); ++j)
            EXPECT_EQ(hashes[i] == hashes[j], words[i] == words[j])
                << words[i] << " / " << words[j];
}

}  // namespace
}  // namespace bm
