// The document phase and the bytes of the book source it writes.
#include <gtest/gtest.h>

#include "cycle_fixture.h"

namespace bm::test {
namespace {

using Texts = std::vector<std::string>;

const std::string kDoc1 = "http://alpha.test/news/2001/03/05/1.html";
const std::string kDoc2 = "http://alpha.test/news/2001/03/05/2.html";
const std::string kDoc3 = "http://alpha.test/news/2001/03/05/3.html";

class DocumentPhaseTest : public CycleTest {
protected:
    // Alpha's index lists the documents; Beta has none.
    void documents(const std::vector<std::pair<std::string, std::string>>& pages) {
        Texts hrefs;
        for (const auto& [address, page] : pages) {
            hrefs.push_back(address);
            m_transfer.page(address, page);
        }
        indexes(hrefs, {});
    }
    std::string bookAtBuild() {
        EXPECT_EQ(run(), CycleResult::Built);
        EXPECT_TRUE(builder().bookBytes.has_value());
        return builder().bookBytes.value_or("");
    }
};

struct BookCase {
    const char* label;
    std::vector<std::pair<std::string, std::string>> pages;
    std::string bytes;
};

class BookBytesTest : public DocumentPhaseTest, public ::testing::WithParamInterface<BookCase> {};

TEST_P(BookBytesTest, RecordsAreWrittenByteForByte) {
    documents(GetParam().pages);
    EXPECT_EQ(bookAtBuild(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Book, BookBytesTest,
    ::testing::Values(
        BookCase{"TwoDocumentsGiveEightLines",
                 {{kDoc1, articlePage("Title one", "Body one")},
                  {kDoc2, articlePage("Title two", "Body two")}},
                 "---\r\nTitle one\r\nSubject:Title one\r\nBody one\r\n"
                 "---\r\nTitle two\r\nSubject:Title two\r\nBody two\r\n"},
        BookCase{"EmptyBodyGivesAnEmptyFourthLine",
                 {{kDoc1, articlePage("Quiet day", "")}},
                 "---\r\nQuiet day\r\nSubject:Quiet day\r\n\r\n"},
        BookCase{"TwoLineTitleTakesTwoLinesTwice",
                 {{kDoc1, articlePage("Storm\nwarning", "Wind")}},
                 "---\r\nStorm\nwarning\r\nSubject:Storm\nwarning\r\nWind\r\n"},
        BookCase{"BytesAreKeptAsFetched",
                 {{kDoc1, articlePage("Caf\xe9 Bl\xc3\xa4", "Na\xefve")}},
                 "---\r\nCaf\xe9 Bl\xc3\xa4\r\nSubject:Caf\xe9 Bl\xc3\xa4\r\nNa\xefve\r\n"},
        BookCase{"MissingTitleGivesEmptyTitleLinesAndTheNextIsNotRepeated",
                 {{kDoc1, "<!-- TextStart -->Untitled<!-- TextEnd -->"},
                  {kDoc2, articlePage("Two", "Second")}},
                 "---\r\n\r\nSubject:\r\nUntitled\r\n---\r\nTwo\r\nSubject:Two\r\nSecond\r\n"},
        BookCase{
            "MissingBodyGivesAnEmptyBody",
            {{kDoc1, articlePage("One", "First")},
             {kDoc2, "<title>Unmarked</title><p>no markers</p>"}},
            "---\r\nOne\r\nSubject:One\r\nFirst\r\n---\r\nUnmarked\r\nSubject:Unmarked\r\n\r\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DocumentPhaseTest, LinkStandingTwiceIsFetchedAndWrittenTwice) {
    m_transfer.page(kDoc1, articlePage("Same", "Again"));
    indexes({kDoc1, kDoc1}, {});
    const std::string record = "---\r\nSame\r\nSubject:Same\r\nAgain\r\n";
    EXPECT_EQ(bookAtBuild(), record + record);
    EXPECT_EQ(m_transfer.fetched, (Texts{kAlphaIndex, kBetaIndex, kDoc1, kDoc1}));
}

TEST_F(DocumentPhaseTest, FailedFetchWritesNoRecordAndTheRestFollow) {
    documents({{kDoc1, articlePage("One", "First")},
               {kDoc2, ""},
               {kDoc3, articlePage("Three", "Third")}});
    m_transfer.fail(kDoc2, 28, "Timeout was reached");
    EXPECT_EQ(bookAtBuild(),
              "---\r\nOne\r\nSubject:One\r\nFirst\r\n"
              "---\r\nThree\r\nSubject:Three\r\nThird\r\n");
    EXPECT_EQ(m_desk.logOf({"toDownload.remove"}), Texts(3, "toDownload.remove 0"));
    EXPECT_EQ(m_desk.statuses()[2], "An error occurred: Timeout was reached (-28)");
}

TEST_F(DocumentPhaseTest, BookIsWrittenAsItGoes) {
    documents({{kDoc1, articlePage("One", "First")}, {kDoc2, articlePage("Two", "Second")}});
    std::optional<std::string> beforeSecond;
    m_transfer.onFetch = [&](const std::string& url) {
        if (url == kDoc2) beforeSecond = readFile(bookPath());
    };
    run();
    EXPECT_EQ(beforeSecond, "---\r\nOne\r\nSubject:One\r\nFirst\r\n");
}

TEST_F(DocumentPhaseTest, StopCompletesTheRecordClosesTheFileAndTheFinishDeletesIt) {
    documents({{kDoc1, articlePage("One", "First")}, {kDoc2, articlePage("Two", "Second")}});
    m_transfer.onFetch = [&](const std::string& url) {
        if (url == kDoc1) m_cycle->stop();
    };
    std::optional<std::string> atStopStatus;
    m_desk.onStatus = [&](const std::string& text) {
        if (text == "User stopped process before session completed.")
            atStopStatus = readFile(bookPath());
    };
    EXPECT_EQ(run(), CycleResult::Stopped);
    EXPECT_EQ(atStopStatus, "---\r\nOne\r\nSubject:One\r\nFirst\r\n");
    EXPECT_EQ(m_transfer.fetched.back(), kDoc1);
    EXPECT_TRUE(builder().calls.empty());
    EXPECT_FALSE(readFile(bookPath()));
    EXPECT_FALSE(m_desk.stopFlag);
    EXPECT_TRUE(m_desk.downloads.empty());
}

TEST_F(DocumentPhaseTest, FailedStopTestClosesAndTakesTheStopPath) {
    documents({{kDoc1, articlePage("One", "First")}});
    m_desk.failWhen = [this](const std::string& call) {
        return call == "read allStop" && m_desk.statusText == "Grabbing body of document...";
    };
    EXPECT_EQ(run(), CycleResult::Stopped);
    EXPECT_EQ(m_transfer.fetched, (Texts{kAlphaIndex, kBetaIndex}));
    EXPECT_EQ(m_desk.statusText, "User stopped process before session completed.");
    EXPECT_FALSE(readFile(bookPath()));
}

TEST_F(DocumentPhaseTest, FailedEndOfPassTestStartsAnotherPass) {
    documents({{kDoc1, articlePage("One", "First")}});
    m_desk.failWhen = [this, first = true](const std::string& call) mutable {
        return call == "read toDownloadCount" && m_desk.downloads.empty() &&
               m_desk.statusText == "Grabbing body of document..." && std::exchange(first, false);
    };
    EXPECT_EQ(bookAtBuild(), "---\r\nOne\r\nSubject:One\r\nFirst\r\n");
    const Texts statuses = m_desk.statuses();
    EXPECT_EQ(Texts(statuses.end() - 3, statuses.end()),
              (Texts{"An error occurred: Desk refused read toDownloadCount (-7)",
                     "An error occurred: Documents left to download is empty (-9)",
                     "An error occurred: Documents left to download is empty (-9)"}));
}

TEST_F(DocumentPhaseTest, UnopenableBookSourceReportsEveryWriteAndStillBuilds) {
    std::filesystem::create_directory(bookPath());
    documents({{kDoc1, articlePage("One", "First")}});
    EXPECT_EQ(run(), CycleResult::Built);
    const std::string notOpen =
        "An error occurred: Cannot write " + bookPath() + ": the file is not open (-75)";
    EXPECT_EQ(m_desk.statuses(),
              (Texts{"Parsing HTML document...",
                     "An error occurred: Cannot create " + bookPath() + ": Is a directory (-75)",
                     "Grabbing body of document...", notOpen, notOpen, notOpen, notOpen}));
    EXPECT_EQ(builder().calls.size(), 2u);
    EXPECT_TRUE(std::filesystem::is_directory(bookPath()));  // a folder is not the book
}

TEST_F(DocumentPhaseTest, FailedBuildPhaseIsReportedAndFinishes) {
    documents({{kDoc1, articlePage("One", "First")}});
    builder().duringBuild = [] { throw Failure(1001, "Cannot start the converter"); };
    EXPECT_EQ(run(), CycleResult::Unbuilt);
    EXPECT_EQ(m_desk.statusText, "An error occurred: Cannot start the converter (-1001)");
    EXPECT_FALSE(readFile(bookPath()));
    EXPECT_EQ(m_desk.log.back(), "enable Command5");
}

TEST_F(DocumentPhaseTest, StoppedBuildTakesTheStopPath) {
    documents({{kDoc1, articlePage("One", "First")}});
    builder().outcome = BuildOutcome::Stopped;
    EXPECT_EQ(run(), CycleResult::Stopped);
    EXPECT_EQ(builder().calls, Texts{"buildPackage"});
    EXPECT_EQ(m_desk.statusText, "User stopped process before session completed.");
}

}  // namespace
}  // namespace bm::test
