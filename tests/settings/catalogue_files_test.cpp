/*
 * Tests the readers and writer of the two catalogue files: news.txt, whose rows are a name, a URL
 * and a mask, and user.txt, which lists queued names. The parse functions take bytes and return
 * rows or queue entries, plus any lines they could not use, each placed before the entry it
 * preceded or at the end. saveCatalogueFiles writes both files, quoting fields where needed, and
 * the load functions read them back from disk.
 */
#include "settings/catalogue_files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "settings/whole_file.h"
#include "text/failure.h"

namespace {

using bm::QueueEntry;
using bm::SiteEntry;

TEST(CatalogueFiles, ThreeLinesPerRow) {
    const auto rows =
        bm::parseCatalogue("North\r\nhttp://n/\r\nn/YYYY\r\nEast\r\nhttp://e/\r\ne/\r\n").rows;
    const std::vector<SiteEntry> expected{{"North", "http://n/", "n/YYYY"},
                                          {"East", "http://e/", "e/"}};
    EXPECT_EQ(rows, expected);
}

TEST(CatalogueFiles, ARowOnOneLineSeparatedByCommas) {
    // A row may also be one comma-separated line, and the final line needs no CRLF.
    const auto rows = bm::parseCatalogue("North,http://n/,n/\r\nEast\r\nhttp://e/\r\ne/").rows;
    const std::vector<SiteEntry> expected{{"North", "http://n/", "n/"},
                                          {"East", "http://e/", "e/"}};
    EXPECT_EQ(rows, expected);
}

TEST(CatalogueFiles, AnIncompleteLastRowIsNoRowButIsKeptAside) {
    // The two lines after the complete row cannot make a row; number is the 1-based line where
    // they start, and the second comes back without its leading space.
    const auto read = bm::parseCatalogue("North\r\nhttp://n/\r\nn/\r\nEast\r\n \"http://e/\"x\r\n");
    EXPECT_EQ(read.rows.size(), 1u);
    ASSERT_EQ(read.unread.size(), 1u);
    EXPECT_EQ(read.unread[0].before, bm::PlacedUnreadLines::kAtEnd);
    EXPECT_EQ(read.unread[0].unread.number, 4);
    EXPECT_EQ(read.unread[0].unread.lines, (std::vector<std::string>{"East", "\"http://e/\"x"}));
    // A single line is an incomplete row too: no rows, and one set of lines kept aside.
    EXPECT_EQ(bm::parseCatalogue("North\r\n").rows.size(), 0u);
    EXPECT_EQ(bm::parseCatalogue("North\r\n").unread.size(), 1u);
    // Empty lines after the last row hold nothing.
    EXPECT_TRUE(bm::parseCatalogue("N\r\nhttp://n/\r\nn/\r\n\r\n \r\n").unread.empty());
    EXPECT_TRUE(bm::parseCatalogue("").rows.empty());
}

TEST(CatalogueFiles, MalformedBytesNeverFail) {
    std::string bytes;
    // Every byte value comes up, so the input is full of CRs, LFs, quotes, commas and invalid
    // UTF-8.
    for (int i = 0; i < 100000; ++i) bytes += static_cast<char>((i * 37 + 3) % 256);
    EXPECT_NO_THROW(bm::parseCatalogue(bytes));
    EXPECT_NO_THROW(bm::parseQueueNames(bytes));
    EXPECT_NO_THROW(bm::parseQueue(bytes, {{"A", "u", "m"}}));
}

TEST(CatalogueFiles, QueueNamesResolveToTheLastRowAndUnknownNamesAreKeptAside) {
    const std::vector<SiteEntry> rows{{"A", "u", "m"}, {"B", "u", "m"}, {"A", "u2", "m2"}};
    const auto read = bm::parseQueue("B\r\nGhost\r\n\r\nA\r\nb\r\n", rows);
    const std::vector<QueueEntry> expected{{"B", 1}, {"A", 2}};
    EXPECT_EQ(read.queue, expected);
    ASSERT_EQ(read.unread.size(), 2u);
    EXPECT_EQ(read.unread[0].before, 1u);
    EXPECT_EQ(read.unread[0].unread.number, 2);
    EXPECT_EQ(read.unread[1].before, bm::PlacedUnreadLines::kAtEnd);
    EXPECT_EQ(read.unread[1].unread.lines, std::vector<std::string>{"b"});
}

TEST(CatalogueFiles, SavedFilesReadBackWholeAndInTheLayout) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    bm::SiteCatalogue catalogue;
    // The comma and the padding spaces force quotes, and the spaces must survive the round trip.
    catalogue.rows = {{"North", "http://n/", "n/YYYY"}, {"Daily, Weekly", " http://d/ ", "d/"}};
    catalogue.queue = {{"Daily, Weekly", 1}, {"North", 0}};
    bm::saveCatalogueFiles(catalogue, folder);

    EXPECT_EQ(bm::readWholeFile(folder + "/news.txt"),
              "North\r\nhttp://n/\r\nn/YYYY\r\n\"Daily, Weekly\"\r\n\" http://d/ \"\r\nd/\r\n");
    EXPECT_EQ(bm::readWholeFile(folder + "/user.txt"), "\"Daily, Weekly\"\r\nNorth\r\n");
    const auto rows = bm::loadCatalogue(folder + "/news.txt").rows;
    EXPECT_EQ(rows, catalogue.rows);
    EXPECT_EQ(bm::loadQueue(folder + "/user.txt", rows)->queue, catalogue.queue);
}

TEST(CatalogueFiles, ADoubleQuoteIsRefusedNamingSiteAndFieldAndNothingIsWritten) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    bm::SiteCatalogue catalogue;
    catalogue.rows = {{"North", "http://n/", "n/\"x\""}};
    try {
        bm::saveCatalogueFiles(catalogue, folder);
        FAIL() << "saved";
    } catch (const bm::Failure& failure) {
        EXPECT_EQ(failure.number(), bm::failure::kRefused);
        EXPECT_NE(failure.description().find("News Mask"), std::string::npos);
        EXPECT_NE(failure.description().find("North"), std::string::npos);
    }
    // loadQueue gives an empty result for a missing user.txt, and the catalogue load gives no
    // rows, so neither file was written.
    EXPECT_FALSE(bm::loadQueue(folder + "/user.txt", catalogue.rows));
    EXPECT_TRUE(bm::loadCatalogue(folder + "/news.txt").rows.empty());
}

}  // namespace
