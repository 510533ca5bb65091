// The document phase: many fetches at once, the records in list order byte
// for byte, pages that fail, Stop, and a book source that cannot be written.
#include <algorithm>
#include <filesystem>

#include "cycle_fixture.h"
#include "support/file_size_limit.h"

namespace bm::test {
namespace {

// Two documents under Alpha's news mask; documents() lists them on the index in the order they are
// given.
const std::string kDoc1 = "http://alpha.test/news/2001/03/05/1.html";
const std::string kDoc2 = "http://alpha.test/news/2001/03/05/2.html";

// Numbered addresses let the index order and the book order be compared number by number.
std::string doc(int n) {
    return "http://alpha.test/news/2001/03/05/" + std::to_string(n) + ".html";
}

class DocumentPhaseTest : public CycleTest {
protected:
    // Alpha's index lists the documents; Beta has none.
    void documents(const std::vector<std::pair<std::string, std::string>>& pages) {
        // Each address goes onto Alpha's index in the given order and gets its page; Beta's index
        // stays empty.
        Texts hrefs;
        for (const auto& [address, page] : pages) {
            hrefs.push_back(address);
            transfer.page(address, page);
        }
        indexes(hrefs, {});
    }
    // n documents whose titles and bodies name their number.
    Texts numbered(int n) {
        // Pages 1 to n appear in that order on Alpha's index. numberedBook(n) is the record
        // sequence expected from them.
        Texts hrefs;
        for (int i = 1; i <= n; ++i) {
            hrefs.push_back(doc(i));
            transfer.page(doc(i),
                          articlePage("Title " + std::to_string(i), "Body " + std::to_string(i)));
        }
        indexes(hrefs, {});
        return hrefs;
    }
    std::string numberedBook(int n) {
        std::string book;
        for (int i = 1; i <= n; ++i)
            book += bookRecord("Title " + std::to_string(i), "Body " + std::to_string(i));
        return book;
    }
    // value_or yields an empty string when the builder read nothing, so the comparison fails with
    // a readable difference instead of throwing.
    std::string bookAtBuild() {
        EXPECT_EQ(run(), CycleResult::Built);
        EXPECT_TRUE(builder.bookBytes.has_value());
        return builder.bookBytes.value_or("");
    }
};

struct BookCase {
    const char* label;
    std::vector<std::pair<std::string, std::string>> pages;
    std::string bytes;
};

// The test is parameterised over BookCase, and the lambda at the end of the instantiation makes
// each label the test's name.
class BookBytesTest : public DocumentPhaseTest, public ::testing::WithParamInterface<BookCase> {};

TEST_P(BookBytesTest, RecordsAreWrittenByteForByte) {
    documents(GetParam().pages);
    EXPECT_EQ(bookAtBuild(), GetParam().bytes);
}

// Each case pairs pages with the exact bytes expected. A title is read with its whitespace run
// folded to one space and its entity decoded. A page without a title gives empty title lines. A
// missing TextEnd gives an empty body, while the next page still follows.
INSTANTIATE_TEST_SUITE_P(
    Book, BookBytesTest,
    ::testing::Values(
        BookCase{"TwoDocumentsGiveEightLines",
                 {{kDoc1, articlePage("Title one", "Body one")},
                  {kDoc2, articlePage("Title two", "Body two")}},
                 bookRecord("Title one", "Body one") + bookRecord("Title two", "Body two")},
        BookCase{"EmptyBodyGivesAnEmptyFourthLine",
                 {{kDoc1, articlePage("Quiet day", "")}},
                 bookRecord("Quiet day", "")},
        BookCase{"TitleIsReadAsABrowserShowsIt",
                 {{kDoc1, articlePage("Storm\n  warning &amp; more", "Wind")}},
                 bookRecord("Storm warning & more", "Wind")},
        BookCase{"MissingTitleGivesEmptyTitleLines",
                 {{kDoc1, "<!-- TextStart -->Untitled<!-- TextEnd -->"},
                  {kDoc2, articlePage("Two", "Second")}},
                 bookRecord("", "Untitled") + bookRecord("Two", "Second")},
        BookCase{"MissingEndMarkerGivesAnEmptyBody",
                 {{kDoc1, articlePage("One", "First")},
                  {kDoc2, "<title>Half</title><!-- TextStart --><p>no end marker</p>"}},
                 bookRecord("One", "First") + bookRecord("Half", "")}),
    [](const auto& info) { return std::string(info.param.label); });

// A page of prose in an article element, without the text markers.
std::string unmarkedPage(const std::string& title) {
    // Three long paragraphs sit inside article, between nav links and a footer, so the extraction
    // has prose to keep and surrounding text to drop.
    std::string prose;
    for (int i = 1; i <= 3; ++i)
        prose += "<p>Paragraph " + std::to_string(i) +
                 " of the story tells how the council met and agreed, after a long debate, "
                 "to mend the bridge before the winter floods.</p>";
    return "<html><head><title>" + title +
           "</title></head><body><nav><a href=\"/\">Home</a> "
           "<a href=\"/sport\">Sport</a></nav><article>" +
           prose + "</article><footer>All rights reserved.</footer></body></html>";
}

TEST_F(DocumentPhaseTest, UnmarkedPageGivesItsArticleTextOrOnlyItsTitle) {
    documents({{kDoc1, unmarkedPage("Bridge")}});
    // The record starts with the first paragraph, paragraphs are separated by two carriage
    // returns, and no nav or footer words appear.
    const std::string readable = bookAtBuild();
    EXPECT_EQ(readable.rfind("---\r\nBridge\r\nSubject:Bridge\r\nParagraph 1 of the story", 0), 0u)
        << readable;
    EXPECT_NE(readable.find("\r\rParagraph 3 of the story"), std::string::npos);
    EXPECT_EQ(readable.find("Sport"), std::string::npos);
    EXPECT_EQ(readable.find("rights"), std::string::npos);
    // With TitleOnly, the same page gives a record with an empty body.
    inputs.harvest.unmarkedPages = UnmarkedPages::TitleOnly;
    EXPECT_EQ(bookAtBuild(), bookRecord("Bridge", ""));
}

TEST_F(DocumentPhaseTest, PagesAreWrittenInUtf8WhateverTheirCharacterSet) {
    indexes({kDoc1, kDoc2}, {});
    // One page declares its character set in the content type and the other declares none. Both
    // must come out as the bytes expected below.
    transfer.page(kDoc1, articlePage("Caf\xe9", "na\xefve"), "text/html; charset=windows-1252");
    transfer.page(kDoc2, articlePage("\x93Quotes\x94", "plain"), "text/html");
    EXPECT_EQ(bookAtBuild(), bookRecord("Caf\xc3\xa9", "na\xc3\xafve") +
                                 bookRecord("\xe2\x80\x9cQuotes\xe2\x80\x9d", "plain"));
}

TEST_F(DocumentPhaseTest, MissingEndMarkerIsReported) {
    documents({{kDoc1, "<title>Half</title><!-- TextStart --><p>no end marker</p>"}});
    bookAtBuild();
    ASSERT_EQ(observer.errors().size(), 1u);
    // The report names the missing marker, and the record is still written, as the BookCase above
    // expects.
    EXPECT_NE(observer.errors()[0].find("TextEnd"), std::string::npos);
}

TEST_F(DocumentPhaseTest, RecordsKeepListOrderWhenPagesArriveInReverse) {
    // Eight connections keep several documents in flight. deliverNewest answers the most recently
    // started fetch first, so pages arrive in reverse and the records must still follow index
    // order.
    inputs.harvest.connections = 8;
    numbered(20);
    begin();
    transfer.deliverAll();  // the index pages
    while (!cycle->finished() && (transfer.deliverNewest() || clock.runNext())) {
    }
    EXPECT_EQ(cycle->result(), CycleResult::Built);
    EXPECT_EQ(builder.bookBytes.value_or(""), numberedBook(20));
    // The last progress line counts all twenty documents.
    EXPECT_EQ(observer.logOf({"progress "}).back(), "progress 20/20");
}

TEST_F(DocumentPhaseTest, NoMorePagesAreUnderWayOrWaitingThanFetchesAllowed) {
    inputs.harvest.connections = 3;
    numbered(10);
    // Fetches started minus records written: under way or waiting.
    std::size_t most = 0;
    // At each document fetch start, the documents started so far (index pages left out) minus the
    // done lines written so far give the number under way or waiting. The highest value seen must
    // equal connections.
    transfer.onStart = [&](const std::string& address) {
        if (address == kAlphaIndex || address == kBetaIndex) return;
        const auto written = observer.logOf({"done"}).size();
        const auto started = static_cast<std::size_t>(std::count_if(
            transfer.fetched.begin(), transfer.fetched.end(),
            [](const std::string& a) { return a != kAlphaIndex && a != kBetaIndex; }));
        most = std::max(most, started - written);
    };
    begin();
    transfer.deliverAll();
    while (!cycle->finished() && (transfer.deliverNewest() || clock.runNext())) {
    }
    EXPECT_EQ(builder.bookBytes.value_or(""), numberedBook(10));
    EXPECT_EQ(most, 3u);
}

TEST_F(DocumentPhaseTest, OneConnectionFetchesOneAtATime) {
    inputs.harvest.connections = 1;
    numbered(4);
    EXPECT_EQ(bookAtBuild(), numberedBook(4));
    EXPECT_EQ(transfer.mostAtOnce, 2u);  // the two index pages
}

TEST_F(DocumentPhaseTest, DocumentsLeaveTheListAsTheirRecordsAreWritten) {
    numbered(3);
    begin();
    // The first two deliveries answer the two index pages, after which all three documents are
    // listed.
    transfer.deliverNext();
    transfer.deliverNext();
    EXPECT_EQ(observer.documents, (Texts{doc(1), doc(2), doc(3)}));
    transfer.deliverNewest();  // document 3 waits for 1 and 2
    EXPECT_EQ(observer.documents.size(), 3u);
    // Document 1 arrives and is written at once, which takes it off the list.
    transfer.deliverNext();
    EXPECT_EQ(observer.documents, (Texts{doc(2), doc(3)}));
    transfer.deliverNext();  // document 2, and the waiting 3 after it
    EXPECT_TRUE(observer.documents.empty());
}

TEST_F(DocumentPhaseTest, FailedFetchWritesNoRecordAndTheRestFollow) {
    documents({{kDoc1, articlePage("One", "First")}, {kDoc2, articlePage("Two", "Second")}});
    // The 404 on document 1 is reported with its status shown as (-404), and document 2 becomes
    // the only record.
    transfer.fail(kDoc1, 404, "HTTP 404 Not Found");
    EXPECT_EQ(bookAtBuild(), bookRecord("Two", "Second"));
    EXPECT_EQ(observer.errors(), Texts{"An error occurred: HTTP 404 Not Found (-404)"});
}

TEST_F(DocumentPhaseTest, PageWithNeitherTitleNorTextIsReportedAndAddsNoRecord) {
    // The explicit length 14 keeps the bytes after the embedded zero byte. Such a page yields
    // neither title nor text.
    documents({{kDoc1, std::string("\x89PNG\0\x01\x02garbage", 14)},
               {kDoc2, articlePage("Two", "Second")}});
    EXPECT_EQ(bookAtBuild(), bookRecord("Two", "Second"));
    EXPECT_EQ(observer.errors(),
              Texts{"An error occurred: The page gives neither a title nor any text: " + kDoc1 +
                    " (-5)"});
}

TEST_F(DocumentPhaseTest, StopDuringAStallEndsAtOnceAndWritesNothingMore) {
    numbered(3);
    // Document 2 never answers, so document 3 can arrive but cannot be written before it. Only
    // document 1's record is done when Stop comes.
    transfer.stall(doc(2));
    begin();
    transfer.deliverAll();  // the index pages, documents 1 and 3
    EXPECT_EQ(observer.logOf({"done"}).size(), 1u);
    cycle->stop();
    EXPECT_EQ(cycle->result(), CycleResult::Stopped);
    // Stop must also cancel the stalled fetch, print the stop line, and remove the partial book
    // source. The builder is never called.
    EXPECT_EQ(transfer.waiting(), 0u);
    EXPECT_EQ(observer.logOf({"done"}).size(), 1u);
    EXPECT_EQ(observer.statuses().back(), "User stopped process before session completed.");
    EXPECT_FALSE(fileExists(bookPath()));
    EXPECT_TRUE(builder.jobs.empty());
}

TEST_F(DocumentPhaseTest, BookSourceThatCannotBeWrittenIsNeverBuilt) {
    // A folder at temp.dat's path makes creating the file fail with Is a directory. The first
    // error says so, the last says the source is incomplete, and no job starts.
    std::filesystem::create_directory(bookPath());  // temp.dat cannot be created
    numbered(1);
    EXPECT_EQ(run(), CycleResult::Unbuilt);
    EXPECT_TRUE(builder.jobs.empty());
    const Texts errors = observer.errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(),
              "An error occurred: Cannot create " + bookPath() + ": Is a directory (-75)");
    EXPECT_EQ(errors.back(), "An error occurred: The book source " + bookPath() +
                                 " is incomplete; no book is built from it. (-75)");
}

TEST_F(DocumentPhaseTest, FullDiskIsReportedAndNoRoadGetsATruncatedBook) {
    numbered(40);
    {
        // Inside this block, FileSizeLimit makes writes past its limit fail with File too large,
        // and forty records reach it. The inner braces lift the limit before the checks.
        const FileSizeLimit fullDisk(300);
        run();
    }
    EXPECT_EQ(cycle->result(), CycleResult::Unbuilt);
    EXPECT_TRUE(builder.jobs.empty());
    const Texts errors = observer.errors();
    ASSERT_GE(errors.size(), 2u);
    EXPECT_NE(errors.front().find("Cannot write " + bookPath() + ": File too large"),
              std::string::npos)
        << errors.front();
    EXPECT_EQ(errors.back(), "An error occurred: The book source " + bookPath() +
                                 " is incomplete; no book is built from it. (-75)");
    // The partial source is deleted rather than left for a later cycle.
    EXPECT_FALSE(fileExists(bookPath()));
}

TEST_F(DocumentPhaseTest, ReportShownWhileOtherPagesArriveKeepsTheOrder) {
    // A message box runs an event loop: fetches end while it is open.
    inputs.harvest.connections = 4;
    numbered(4);
    transfer.fail(doc(1), 500, "HTTP 500 Internal Server Error");
    // duringReport runs while document 1's error is being shown and delivers every pending page
    // inside that call, as a message box's event loop would.
    observer.duringReport = [this] { transfer.deliverAll(); };
    begin();
    transfer.deliverNext();
    transfer.deliverNext();
    transfer.deliverNext();  // document 1 fails; the rest arrive during its report
    drive();
    EXPECT_EQ(cycle->result(), CycleResult::Built);
    // Pages that arrived during the report are written after it, still in list order.
    EXPECT_EQ(builder.bookBytes.value_or(""), bookRecord("Title 2", "Body 2") +
                                                  bookRecord("Title 3", "Body 3") +
                                                  bookRecord("Title 4", "Body 4"));
}

TEST_F(DocumentPhaseTest, RecordsCarryTheirSiteAddressAndWhereTheirBodyLies) {
    // The lang attribute supplies the record's language. bodyOffset and bodyLength locate the body
    // within the bytes the builder read.
    documents(
        {{kDoc1, "<html lang=\"de\"><title>Eins</title><!-- TextStart -->Erster<!-- TextEnd -->"}});
    const std::string book = bookAtBuild();
    ASSERT_EQ(builder.jobs.size(), 1u);
    const BookRecord& first = builder.jobs[0].records.at(0);
    EXPECT_EQ(first.site, "Alpha");
    EXPECT_EQ(first.address, kDoc1);
    EXPECT_EQ(first.title, "Eins");
    EXPECT_EQ(first.language, "de");
    EXPECT_EQ(book.substr(first.bodyOffset, first.bodyLength), "Erster");
    // sites lists every queued site, Beta included, though Beta gave no records.
    EXPECT_EQ(builder.jobs[0].sites, (Texts{"Alpha", "Beta"}));
}

}  // namespace
}  // namespace bm::test
