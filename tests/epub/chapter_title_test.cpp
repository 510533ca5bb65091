/*
 * Checks chapterTitle against a table of cases. The headline is used when there is one, and the
 * page title otherwise. Blanks are collapsed, and "Untitled" is given when nothing is left. A
 * trailing site name is cut only when it stands after a separator with blanks around it and
 * matches the catalogue's or the page's own site name in full, compared with case and blanks
 * folded.
 */
#include "epub/chapter_title.h"

#include <gtest/gtest.h>

namespace bm::epub {
namespace {

// catalogueSite goes into the first member of the braced list passed to chapterTitle; pageSite
// goes into the article's siteName.
struct TitleCase {
    const char* what;
    std::string headline;
    std::string pageTitle;
    std::string catalogueSite;
    std::string pageSite;
    std::string expected;
};

class ChapterTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ChapterTitleTest, CutsTheSiteNameOnlyWhereItIsOne) {
    const TitleCase& c = GetParam();
    Article article;
    article.headline = c.headline;
    article.siteName = c.pageSite;
    // The braced list puts the catalogue site first and the page title third, and leaves the
    // second member empty in every row.
    EXPECT_EQ(chapterTitle({c.catalogueSite, "", c.pageTitle}, article), c.expected) << c.what;
}

const std::string kSite = "The Harbour Post";

// The "HARBOURPOST" row shows that blanks are dropped from the comparison, not just collapsed. The
// German row checks case folding beyond ASCII. "Semi-The Harbour Post" stays whole because its
// hyphen has no blanks around it. Only the last part is compared, so an earlier separator stays as
// it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChapterTitleTest,
    ::testing::Values(
        TitleCase{"bar", "", "Ferry news | The Harbour Post", kSite, "", "Ferry news"},
        TitleCase{"hyphen", "", "Ferry news - The Harbour Post", kSite, "", "Ferry news"},
        TitleCase{"em dash", "", "Ferry news \xE2\x80\x94 The Harbour Post", kSite, "",
                  "Ferry news"},
        TitleCase{"en dash", "", "Ferry news \xE2\x80\x93 The Harbour Post", kSite, "",
                  "Ferry news"},
        TitleCase{"middle dot", "", "Ferry news \xC2\xB7 The Harbour Post", kSite, "",
                  "Ferry news"},
        TitleCase{"case and blanks folded", "", "Ferry news | THE HARBOURPOST ", kSite, "",
                  "Ferry news"},
        TitleCase{"Unicode case folded", "",
                  "Nachrichten | \xC3\x84RGER \xC3\x9C"
                  "BER ALLES",
                  "\xC3\xA4rger \xC3\xBC"
                  "ber alles",
                  "", "Nachrichten"},
        TitleCase{"the page's own site name", "", "Ferry news | Harbour Post Online", kSite,
                  "Harbour Post Online", "Ferry news"},
        TitleCase{"headline cut too", "Ferry news | The Harbour Post", "Other", kSite, "",
                  "Ferry news"},
        TitleCase{"headline wins over the page title", "Ferry timetable changes",
                  "Ferry | The Harbour Post", kSite, "", "Ferry timetable changes"},
        TitleCase{"only the last part is the site's", "", "Review - Books | The Harbour Post",
                  kSite, "", "Review - Books"},
        TitleCase{"a part that is not the site's name stays", "", "Review - The Quiet Earth", kSite,
                  "", "Review - The Quiet Earth"},
        TitleCase{"the site's name inside a longer part stays", "",
                  "Ferry news | The Harbour Post Weekly", kSite, "",
                  "Ferry news | The Harbour Post Weekly"},
        TitleCase{"the site's name alone stays", "", "The Harbour Post", kSite, "",
                  "The Harbour Post"},
        TitleCase{"separator without blanks is a word's", "", "Semi-The Harbour Post", kSite, "",
                  "Semi-The Harbour Post"},
        TitleCase{"no site names: nothing cut", "", "Ferry news | The Harbour Post", "", "",
                  "Ferry news | The Harbour Post"},
        TitleCase{"blanks collapsed", "  Ferry \n news  ", "", kSite, "", "Ferry news"},
        TitleCase{"nothing to show", " ", "", kSite, "", "Untitled"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace bm::epub
