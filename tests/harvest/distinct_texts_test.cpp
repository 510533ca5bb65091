#include "harvest/distinct_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bm {
namespace {

std::vector<std::string> contents(const DistinctTexts& texts) {
    std::vector<std::string> all;
    for (std::size_t i = 0; i < texts.size(); ++i) all.emplace_back(texts[i]);
    return all;
}

TEST(DistinctTextsTest, KeepsEachTextOnceInTheOrderFirstMet) {
    struct Case {
        std::vector<std::string> inserted;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {{}, {}},
        {{"a"}, {"a"}},
        {{"", "", "x"}, {"", "x"}},
        {{"b", "a", "b", "c", "a"}, {"b", "a", "c"}},
        // A prefix and letter case are other texts.
        {{"/news/1", "/news/1/", "/NEWS/1", "/news/1"}, {"/news/1", "/news/1/", "/NEWS/1"}},
    };
    for (const auto& c : cases) {
        DistinctTexts texts;
        for (const auto& text : c.inserted) texts.insert(text);
        EXPECT_EQ(contents(texts), c.kept);
    }
}

TEST(DistinctTextsTest, TellsWhetherATextIsNew) {
    DistinctTexts texts;
    EXPECT_TRUE(texts.insert("one"));
    EXPECT_FALSE(texts.insert("one"));
    EXPECT_TRUE(texts.insert("two"));
    EXPECT_FALSE(texts.insert(std::string("on") + "e"));
}

// Many texts, each inserted twice across several growths of the table: every
// one found again, none lost or doubled, the bytes of each intact.
TEST(DistinctTextsTest, FindsEveryTextAfterTheTableGrows) {
    constexpr int kTexts = 20000;
    DistinctTexts texts;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kTexts; ++i) {
            EXPECT_EQ(texts.insert("/story-" + std::to_string(i) + ".html"), round == 0) << i;
        }
    }
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(kTexts));
    for (int i = 0; i < kTexts; i += 997) {
        EXPECT_EQ(texts[i], "/story-" + std::to_string(i) + ".html");
    }
}

}  // namespace
}  // namespace bm
