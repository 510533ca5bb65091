// The index phase: dating, harvesting into toDownload, the 404 test, Stop and
// the failures of its steps.
#include <gtest/gtest.h>

#include "cycle_fixture.h"

namespace bm::test {
namespace {

using Texts = std::vector<std::string>;

const std::string kA1 = "http://alpha.test/news/2001/03/05/a1.html";
const std::string kA2 = "http://alpha.test/news/2001/03/05/Story-Two.html";
const std::string kB1 = "http://beta.test:8080/05/b1.html";

class IndexPhaseTest : public CycleTest {
protected:
    void articles(const Texts& addresses) {
        for (const std::string& address : addresses)
            m_transfer.page(address, articlePage("T " + address, "B"));
    }
    Texts added() const { return m_desk.logOf({"toDownload.add "}); }
    bool anyStatusStartsWith(const std::string& prefix) const {
        for (const std::string& status : m_desk.statuses())
            if (status.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

TEST_F(IndexPhaseTest, TwoSitesFillToDownloadInPageOrderKeepingCaseAndRepeats) {
    // Off-mask links and yesterday's news stay out; the root-relative link
    // keeps its capitals; a repeated link stands twice.
    indexes({kA1, "http://alpha.test/sport/x.html", "/news/2001/03/05/Story-Two.html",
             "http://alpha.test/news/2001/03/04/old.html", kA1},
            {kB1});
    articles({kA1, kA2, kB1});

    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(added(), (Texts{"toDownload.add " + kA1, "toDownload.add " + kA2,
                              "toDownload.add " + kA1, "toDownload.add " + kB1}));
    EXPECT_EQ(m_transfer.fetched, (Texts{kAlphaIndex, kBetaIndex, kA1, kA2, kA1, kB1}));
    EXPECT_EQ(m_desk.statuses(),
              (Texts{"Parsing HTML document...", "Grabbing body of document..."}));
    EXPECT_EQ(builder().calls, (Texts{"buildPackage", "reportSuccess 1000"}));
    EXPECT_TRUE(m_desk.downloads.empty());
}

TEST_F(IndexPhaseTest, EachPhaseYieldsOnceAfterItsStatus) {
    indexes({kA1}, {});
    articles({kA1});
    run();
    EXPECT_EQ(m_desk.logOf({"status ", "yield"}),
              (Texts{"status Parsing HTML document...", "yield",
                     "status Grabbing body of document...", "yield"}));
}

TEST_F(IndexPhaseTest, LinksResolveAgainstTheAddressThePageCameFrom) {
    m_transfer.page(kAlphaIndex, indexPage("Alpha", {}));
    m_transfer.page(kBetaIndex, indexPage("Beta", {"b2.html"}));
    m_transfer.redirect(kBetaIndex, "http://beta.test:8080/05/index.html");
    articles({"http://beta.test:8080/05/b2.html"});
    run();
    EXPECT_EQ(added(), Texts{"toDownload.add http://beta.test:8080/05/b2.html"});
}

TEST_F(IndexPhaseTest, NotFoundTitleAddsNothingButNotFoundInTheBodyIsHarvested) {
    m_transfer.page(kAlphaIndex, "<title>Error: 404 Not Found</title><a href=\"" + kA1 + "\">");
    m_transfer.page(kBetaIndex, "<title>Beta</title>404 not found <a href=\"" + kB1 + "\">");
    articles({kA1, kB1});
    run();
    EXPECT_EQ(added(), Texts{"toDownload.add " + kB1});
}

TEST_F(IndexPhaseTest, DatedTitleDuringTheCycleAndTemplateAfterIt) {
    m_desk.texts["Text4"] = "/books/news-YYYYMMDD.pkg";
    indexes({kA1}, {});
    articles({kA1});
    std::string titleAtBuild, outputAtBuild;
    builder().duringBuild = [&] {
        titleAtBuild = m_desk.texts["Text2"];
        outputAtBuild = m_desk.texts["Text4"];
    };
    run();
    EXPECT_EQ(titleAtBuild, "05.03.2001");
    EXPECT_EQ(outputAtBuild, "/books/news-20010305.pkg");
    EXPECT_EQ(m_desk.texts["Text2"], "DD.MM.YYYY");
    EXPECT_EQ(m_desk.texts["Text4"], "/books/news-YYYYMMDD.pkg");
}

TEST_F(IndexPhaseTest, NoLinkAnywhereIsNoNewsAndRemovesAnOldBookSource) {
    writeFile(bookPath(), "left by a run that was cut short");
    indexes({"http://elsewhere.test/x.html"}, {});
    EXPECT_EQ(run(), CycleResult::NoNews);
    EXPECT_EQ(m_desk.statusText, "No news to report.");
    EXPECT_TRUE(builder().calls.empty());
    EXPECT_FALSE(readFile(bookPath()));
}

TEST_F(IndexPhaseTest, StopDuringAFetchTakesEffectAtTheNextStopTest) {
    indexes({kA1}, {kB1});
    m_transfer.onFetch = [&](const std::string& url) {
        if (url == kAlphaIndex) m_cycle->stop();
    };
    EXPECT_EQ(run(), CycleResult::Stopped);
    EXPECT_EQ(m_transfer.fetched, Texts{kAlphaIndex});
    EXPECT_EQ(added(), Texts{"toDownload.add " + kA1});  // the page in hand was dealt with
    EXPECT_EQ(m_desk.statuses(),
              (Texts{"Parsing HTML document...", "Please wait, stopping process...",
                     "User stopped process before session completed."}));
    EXPECT_FALSE(m_desk.stopFlag);
    EXPECT_TRUE(m_desk.downloads.empty());
    EXPECT_EQ(m_desk.parseList.entries, m_catalogue.queue);
    EXPECT_TRUE(builder().calls.empty());
    EXPECT_FALSE(readFile(bookPath()));
    EXPECT_EQ(m_desk.logOf({"disable Command6", "enable Command6"}),
              (Texts{"disable Command6", "enable Command6"}));
}

TEST_F(IndexPhaseTest, FailedIndexFetchIsReportedAndHarvestsNothingAgain) {
    m_transfer.page(kAlphaIndex, indexPage("Alpha", {kA1}));
    m_transfer.fail(kBetaIndex, 500, "HTTP 500 Internal Server Error");
    articles({kA1});
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(added(), Texts{"toDownload.add " + kA1});
    EXPECT_EQ(m_desk.statuses()[1], "An error occurred: HTTP 500 Internal Server Error (-500)");
}

TEST_F(IndexPhaseTest, IndexPageWithoutTitleIsReportedAndStillHarvested) {
    m_transfer.page(kAlphaIndex, "<a href=\"" + kA1 + "\">");
    m_transfer.page(kBetaIndex, indexPage("Beta", {}));
    articles({kA1});
    run();
    EXPECT_TRUE(anyStatusStartsWith("An error occurred: "));
    EXPECT_EQ(added(), Texts{"toDownload.add " + kA1});
}

TEST_F(IndexPhaseTest, RefusedAddressOrMissingRowSkipsOnlyThatSite) {
    m_catalogue.rows[0].indexUrl = "bad address";
    queue({0, 7, 1});
    m_transfer.refuseRequestUrl = [](const std::string& url) { return url == "bad address"; };
    indexes({}, {kB1});
    articles({kB1});
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(m_transfer.fetched, (Texts{kBetaIndex, kB1}));
    EXPECT_EQ(m_desk.statuses()[1], "An error occurred: Bad address bad address (-5)");
    EXPECT_EQ(m_desk.statuses()[2], "An error occurred: Site catalogue has no row 7 (-9)");
    EXPECT_EQ(m_desk.parseList.entries, m_catalogue.queue);
}

TEST_F(IndexPhaseTest, FailedAppendLeavesOnlyThatAddressOut) {
    indexes({kA1, kA2}, {kB1});
    articles({kA2, kB1});
    m_desk.failWhen = [](const std::string& call) { return call == "toDownload.add " + kA1; };
    run();
    EXPECT_EQ(added(), (Texts{"toDownload.add " + kA2, "toDownload.add " + kB1}));
}

TEST_F(IndexPhaseTest, FailedStopTestTakesTheStopPath) {
    indexes({kA1}, {});
    m_desk.failWhen = [](const std::string& call) { return call == "read allStop"; };
    EXPECT_EQ(run(), CycleResult::Stopped);
    EXPECT_TRUE(m_transfer.fetched.empty());
    EXPECT_EQ(m_desk.statusText, "User stopped process before session completed.");
}

TEST_F(IndexPhaseTest, FailedEndOfPassTestStartsAnotherPass) {
    queue({0});
    indexes({kA1}, {});
    articles({kA1});
    m_desk.failWhen = [this, first = true](const std::string& call) mutable {
        return call == "read toParse.count" && m_desk.parseList.entries.empty() &&
               std::exchange(first, false);
    };
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(m_transfer.fetched, (Texts{kAlphaIndex, kA1}));
    EXPECT_EQ(m_desk.statuses(),
              (Texts{"Parsing HTML document...",
                     "An error occurred: Desk refused read toParse.count (-7)",
                     "An error occurred: Sections left to download is empty (-9)",
                     "An error occurred: Sections left to download is empty (-9)",
                     "Grabbing body of document..."}));
}

TEST_F(IndexPhaseTest, FailedEmptinessTestMeansNoNews) {
    indexes({kA1}, {});
    m_desk.failWhen = [](const std::string& call) { return call == "read toDownloadCount"; };
    EXPECT_EQ(run(), CycleResult::NoNews);
    EXPECT_EQ(m_desk.statusText, "No news to report.");
    EXPECT_TRUE(builder().calls.empty());
}

TEST_F(IndexPhaseTest, FailedNoNewsStatusStillFinishes) {
    indexes({}, {});
    m_desk.failWhen = [](const std::string& call) { return call == "status No news to report."; };
    EXPECT_EQ(run(), CycleResult::NoNews);
    EXPECT_EQ(m_desk.statusText, "An error occurred: Desk refused status No news to report. (-7)");
    EXPECT_EQ(m_desk.log.back(), "enable Command5");
}

TEST_F(IndexPhaseTest, EveryFailureWaitsForItsBoxWhenDialogsAreOn) {
    m_desk.checks["Check4"] = 1;
    m_transfer.fail(kAlphaIndex, 6, "Couldn't resolve host name");
    m_transfer.fail(kBetaIndex, 404, "HTTP 404 Not Found");
    run();
    EXPECT_EQ(m_desk.logOf({"message "}),
              (Texts{"message Critical An error occurred: Couldn't resolve host name (-6)",
                     "message Critical An error occurred: HTTP 404 Not Found (-404)"}));
}

}  // namespace
}  // namespace bm::test
