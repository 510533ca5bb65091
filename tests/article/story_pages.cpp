/*
 * Builds news-story test pages and checks what article extraction keeps from them. storyParagraph
 * makes one paragraph per seed, and storyParagraphs joins a range of them. articleTextOf parses a
 * page, extracts its article under a fixed page address and turns the result into plain text.
 * expectRuleHolds runs a RuleCase through that path. PrintTo and ruleCaseName give gtest a
 * readable printout and a parameter name for each case.
 */
#include "story_pages.h"

#include "article/article.h"
#include "html/html_document.h"

namespace bm {

std::string storyParagraph(int seed) {
    return "<p>The council met on day " + std::to_string(seed) +
           " and agreed, after a long debate, to repair the old bridge over the river. "
           "Residents said the works, which start in spring, would close the road for "
           "several weeks; the mayor promised a ferry in the meantime.</p>\n";
}

// The range includes both ends, so 1..3 gives three paragraphs; when first is greater than last,
// the result is empty.
std::string storyParagraphs(int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i) text += storyParagraph(i);
    return text;
}

std::string articleTextOf(const std::string& page) {
    HtmlDocument document(page);
    return articlePlainText(extractArticle(document, "https://news.example/2026/bridge.html"));
}

void PrintTo(const RuleCase& rule, std::ostream* out) {
    *out << rule.name;
}

std::string ruleCaseName(const testing::TestParamInfo<RuleCase>& info) {
    std::string name;
    // gtest parameter names allow only letters, digits and underscores, so spaces and apostrophes
    // become '_': "reader's note" gives "reader_s_note". Other characters pass through unchanged.
    for (const char c : std::string(info.param.name)) name += c == ' ' || c == '\'' ? '_' : c;
    return name;
}

void expectRuleHolds(const RuleCase& rule) {
    const std::string text = articleTextOf(rule.html);
    for (const std::string& kept : rule.kept)
        EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n" << text;
    for (const std::string& gone : rule.leftOut)
        EXPECT_EQ(text.find(gone), std::string::npos) << gone << "\n" << text;
}

}  // namespace bm
