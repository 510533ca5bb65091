// A site's Include and Exclude: words or a regular expression, against the
// title and the address, Exclude winning.
#include "settings/article_filter.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

struct FilterCase {
    const char* include;
    const char* exclude;
    const char* title;
    const char* address;
    bool kept;
};

class ArticleFilterTable : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ArticleFilterTable, KeepsOrLeavesOut) {
    const FilterCase& c = GetParam();
    const ArticleFilter filter(c.include, c.exclude);
    EXPECT_EQ(filter.keeps(c.title, c.address), c.kept)
        << "include '" << c.include << "' exclude '" << c.exclude << "' title '" << c.title
        << "' address " << c.address;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, ArticleFilterTable,
    ::testing::Values(
        FilterCase{"", "", "Anything", "http://a.test/x", true},
        // Words: any of them, in the title or the address, letter case not counting.
        FilterCase{"", "sport", "Cup final: SPORTS desk", "http://a.test/x", false},
        FilterCase{"", "sport", "Budget passes", "http://a.test/sport/budget", false},
        FilterCase{"", "sport", "Budget passes", "http://a.test/news/budget", true},
        // A word counts where a word begins.
        FilterCase{"", "sport", "Transport plan", "http://a.test/transport", true},
        FilterCase{"", "sport", "Plan", "http://a.test/2001/sport-results", false},
        FilterCase{"", "weather, sport", "Weather warning", "http://a.test/1", false},
        FilterCase{"", "weather sport", "Rates rise", "http://a.test/1", true},
        FilterCase{"", "\xc3\xa9t\xc3\xa9", "L'\xc3\x89T\xc3\x89 arrive", "http://a.test/1", false},
        // A regular expression, against the title and the address apart.
        FilterCase{"/^Opinion:/", "", "Opinion: tax the wind", "http://a.test/1", true},
        FilterCase{"/^Opinion:/", "", "opinion: lower case too", "http://a.test/1", true},
        FilterCase{"/^Opinion:/", "", "Not an Opinion: piece", "http://a.test/1", false},
        FilterCase{"/^Opinion:/", "", "Rates rise", "http://a.test/opinion:/1", false},
        FilterCase{"/\\/opinion\\//", "", "Rates rise", "http://a.test/opinion/1", true},
        // Exclude wins over Include.
        FilterCase{"/^Opinion:/", "sport", "Opinion: sport is politics", "http://a.test/1", false},
        // A pattern the settings refuse leaves the filter out.
        FilterCase{"/(unclosed/", "", "Anything", "http://a.test/1", true}));

TEST(ArticleFilter, ExcludedAddressIsKnownBeforeTheTitle) {
    const ArticleFilter filter("budget", "sport");
    EXPECT_TRUE(filter.excludesAddress("http://a.test/SPORT/1"));
    EXPECT_FALSE(filter.excludesAddress("http://a.test/news/1"));
    EXPECT_FALSE(ArticleFilter("", "").excludesAddress("http://a.test/1"));
    EXPECT_TRUE(ArticleFilter("", "").empty());
    EXPECT_FALSE(filter.empty());
}

TEST(ArticleFilter, ProblemsAreSentences) {
    EXPECT_EQ(ArticleFilter::patternProblem("sport, weather"), std::nullopt);
    EXPECT_EQ(ArticleFilter::patternProblem("/^Opinion:/"), std::nullopt);
    EXPECT_EQ(ArticleFilter::patternProblem("/"), std::nullopt);
    EXPECT_EQ(ArticleFilter::patternProblem("//"),
              "The regular expression between the slashes is empty.");
    const auto problem = ArticleFilter::patternProblem("/(unclosed/");
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->starts_with("The regular expression is not valid: ")) << *problem;
    EXPECT_TRUE(problem->ends_with(" at character 10.")) << *problem;
}

}  // namespace
}  // namespace bm
