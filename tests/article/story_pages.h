#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace bm {

// A paragraph of a news story, different for each seed, so that no two
// paragraphs of a page are alike.
std::string storyParagraph(int seed);

// The story's paragraphs first to last.
std::string storyParagraphs(int first, int last);

// The article text of a page, in the book's form.
std::string articleTextOf(const std::string& page);

// A page, what its article text must hold, and what it must not.
struct RuleCase {
    const char* name;
    std::string html;
    std::vector<std::string> kept;
    std::vector<std::string> leftOut;
};

void PrintTo(const RuleCase& rule, std::ostream* out);
std::string ruleCaseName(const testing::TestParamInfo<RuleCase>& info);
void expectRuleHolds(const RuleCase& rule);

}  // namespace bm
