// "--test-site NAME" of the real program against a news site on loopback:
// what the site gives today, as a cycle would take it.
#include <gtest/gtest.h>

#include "support/held_news_site.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace bm::test {
namespace {

class SiteTestCommandTest : public ::testing::Test {
protected:
    // Runs the real program with the temporary folder as its data folder.
    ProgramRun testSite(const std::string& name) {
        return runProgram(BM_PROGRAM_PATH, {"--test-site", QString::fromStdString(name)},
                          home.path());
    }

    HeldNewsSite site{false};
    TempFolder home;
};

TEST_F(SiteTestCommandTest, TellsTodaysLinksTitlesAndTheFirstArticle) {
    // Writes a catalogue in which Harbour is the site on this server.
    site.writeCatalogue(home.path(), "Harbour");
    const ProgramRun run = testSite("Harbour");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Harbour: the mask takes 2 links today.\n"
              "1. First story\n"
              "2. Second story\n"
              "\n"
              "First article: First story\n"
              "First story happened today.\n");
    // The index and the two articles, nothing else.
    EXPECT_EQ(site.requests(), 3);
}

TEST_F(SiteTestCommandTest, AnIndexThatCannotBeHadIsAFailure) {
    // Gone's index address lies under the mask and names a page the server lacks, so the fetch
    // fails with HTTP 404.
    writeFile(home.file("news.txt"), "Harbour\r\n" + site.indexUrl() + "\r\n" + site.maskUrl() +
                                         "\r\nGone\r\n" + site.maskUrl() + "missing.html\r\n" +
                                         site.maskUrl() + "\r\n");
    const ProgramRun run = testSite("Gone");
    ASSERT_TRUE(run.finished);
    // A fetch failure ends with status 1, unlike the usage error's 2 below, and prints nothing on
    // standard output.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Gone: the index could not be had: HTTP 404"), std::string::npos)
        << run.err;
}

TEST_F(SiteTestCommandTest, ASiteTheCatalogueLacksIsAUsageError) {
    site.writeCatalogue(home.path(), "Harbour");
    const ProgramRun run = testSite("Valley");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("There is no site named Valley."), std::string::npos) << run.err;
    // The name is checked against the catalogue before any fetch, so the site is never asked.
    EXPECT_EQ(site.requests(), 0);
}

}  // namespace
}  // namespace bm::test
