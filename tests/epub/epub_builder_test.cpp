// The EPUB road: the book made from the book source and its records.
#include "epub/epub_builder.h"

#include "epub/contents_outline.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/book_source.h"
#include "epub_reading.h"
#include "support/fake_clock.h"
#include "support/fake_transfer.h"
#include "support/recording_observer.h"
#include "support/temp_folder.h"

namespace bm::test {
namespace {

class EpubBuilderTest : public ::testing::Test {
protected:
    // Writes records as the document phase does and notes where bodies lie.
    void write(const std::vector<std::tuple<std::string, std::string, std::string>>& articles) {
        // Each article is written as a "---" line, its title, a "Subject:" line and then its body.
        // The record's offset is read from source.size() just before the body is written, and its
        // length is body.size(), so the record marks exactly where its body lies in the book
        // source.
        BookSource source(job.bookSourcePath);
        source.open();
        for (const auto& [site, title, body] : articles) {
            source.writeLine("---");
            source.writeLine(title);
            source.writeLine("Subject:" + title);
            BookRecord record{
                site, "http://" + site + ".test/" + title, title, "de", source.size(), body.size()};
            source.writeLine(body);
            job.records.push_back(record);
        }
        source.close();
    }

    // Runs clock tasks until the callback sets outcome or no task is left; no fetch is ever
    // delivered here.
    void build() {
        builder.build(job, observer, [this](BuildOutcome result) { outcome = result; });
        while (!outcome && clock.runNext()) {
        }
    }

    TempFolder folder;
    FakeClock clock;
    RecordingObserver observer;
    FakeTransfer transfer;
    EpubBuilder builder{clock, transfer};
    BookJob job = [this] {
        BookJob made;
        made.bookSourcePath = folder.file("temp.dat");
        made.packagePath = folder.file("news.epub");
        made.title = "05.03.2001";
        made.signature = "ZARN";
        made.date = {2001, 3, 5};
        made.sites = {"Alpha", "Beta"};
        return made;
    }();
    std::optional<BuildOutcome> outcome;
};

TEST_F(EpubBuilderTest, BookHoldsEveryRecordWithItsTextFromTheBookSource) {
    // "One\r\rTwo" must come out as two paragraphs. Third's empty body still gets a chapter,
    // because the chapters are read one per record.
    write({{"Alpha", "First", "One\r\rTwo"}, {"Alpha", "Second", "Three"}, {"Beta", "Third", ""}});
    build();
    EXPECT_EQ(outcome, BuildOutcome::Built);
    EXPECT_FALSE(builder.needsConverter());
    const auto entries = readZipEntries(job.packagePath);
    const auto opf = readXmlElements(entryContent(entries, "OEBPS/content.opf"));
    EXPECT_EQ(textsOf(opf, "dc:title"), std::vector<std::string>{"05.03.2001"});
    // The date is written as 2001-03-05 but described as 03-05-2001, month first; the language
    // "de" comes from the records.
    EXPECT_EQ(textsOf(opf, "dc:date"), std::vector<std::string>{"2001-03-05"});
    EXPECT_EQ(textsOf(opf, "dc:language"), std::vector<std::string>{"de"});
    EXPECT_EQ(textsOf(opf, "dc:description"), std::vector<std::string>{"Created on 03-05-2001"});
    std::string chapters;
    for (std::size_t i = 0; i < job.records.size(); ++i)
        chapters += entryContent(entries, "OEBPS/" + epub::chapterFile(i));
    for (const char* text : {"First", "One", "Two", "Second", "Three", "Third"})
        EXPECT_NE(chapters.find(text), std::string::npos) << text;
    EXPECT_EQ(observer.statuses(),
              std::vector<std::string>{"Writing the book " + job.packagePath + "..."});
}

// The language is the one most records name, with empty names ignored and "en" when none is named.
// With fr, de, de and an empty name, de wins two to one. With fr and de tied, fr wins because it
// comes first.
TEST_F(EpubBuilderTest, LanguageIsWhatMostPagesNameElseEnglish) {
    const auto withLanguages = [](std::vector<std::string> languages) {
        std::vector<BookRecord> records;
        for (std::string& language : languages) records.push_back({"", "", "", language, 0, 0});
        return EpubBuilder::bookLanguage(records);
    };
    EXPECT_EQ(withLanguages({}), "en");
    EXPECT_EQ(withLanguages({"", ""}), "en");
    EXPECT_EQ(withLanguages({"fr", "de", "de", ""}), "de");
    EXPECT_EQ(withLanguages({"fr", "de"}), "fr");
}

// The package path lies in a folder that does not exist; the single error must name that path, and
// no book may be left behind.
TEST_F(EpubBuilderTest, OutputFolderThatCannotBeWrittenIsReportedAndLeavesNoBook) {
    write({{"Alpha", "First", "One"}});
    job.packagePath = folder.file("absent") + "/news.epub";
    build();
    EXPECT_EQ(outcome, BuildOutcome::Unbuilt);
    ASSERT_EQ(observer.errors().size(), 1u);
    EXPECT_NE(observer.errors()[0].find(job.packagePath), std::string::npos)
        << observer.errors()[0];
    EXPECT_FALSE(fileExists(job.packagePath));
}

TEST_F(EpubBuilderTest, BookSourceShorterThanItsRecordsIsReportedAndLeavesNoBook) {
    write({{"Alpha", "First", "One two three"}});
    // After the records are written, the book source is cut down to one separator line, so the
    // record's body lies past its end; the only file left afterwards is temp.dat, meaning no
    // partial book remains.
    writeFile(job.bookSourcePath, "---\r\n");
    build();
    EXPECT_EQ(outcome, BuildOutcome::Unbuilt);
    EXPECT_FALSE(observer.errors().empty());
    EXPECT_EQ(folder.names(), std::vector<std::string>{"temp.dat"});
}

TEST_F(EpubBuilderTest, AbandonedBuildWritesNothing) {
    write({{"Alpha", "First", "One"}});
    // abandon right after build means the callback never fires and no book is written, even after
    // every clock task has run.
    builder.build(job, observer, [this](BuildOutcome result) { outcome = result; });
    builder.abandon();
    while (clock.runNext()) {
    }
    EXPECT_FALSE(outcome.has_value());
    EXPECT_FALSE(fileExists(job.packagePath));
}

}  // namespace
}  // namespace bm::test
