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
        bm::parseCatalogue("North\r\nhttp://n/\r\nn/YYYY\r\nEast\r\nhttp://e/\r\ne/\r\n");
    const std::vector<SiteEntry> expected{{"North", "http://n/", "n/YYYY"},
                                          {"East", "http://e/", "e/"}};
    EXPECT_EQ(rows, expected);
}

TEST(CatalogueFiles, ARowOnOneLineSeparatedByCommas) {
    const auto rows = bm::parseCatalogue("North,http://n/,n/\r\nEast\r\nhttp://e/\r\ne/");
    const std::vector<SiteEntry> expected{{"North", "http://n/", "n/"},
                                          {"East", "http://e/", "e/"}};
    EXPECT_EQ(rows, expected);
}

TEST(CatalogueFiles, AnIncompleteLastRowIsIgnored) {
    EXPECT_EQ(bm::parseCatalogue("North\r\nhttp://n/\r\nn/\r\nEast\r\nhttp://e/\r\n").size(), 1u);
    EXPECT_EQ(bm::parseCatalogue("North\r\n").size(), 0u);
    EXPECT_EQ(bm::parseCatalogue("").size(), 0u);
}

TEST(CatalogueFiles, MalformedBytesNeverFail) {
    std::string bytes;
    for (int i = 0; i < 100000; ++i) bytes += static_cast<char>((i * 37 + 3) % 256);
    EXPECT_NO_THROW(bm::parseCatalogue(bytes));
    EXPECT_NO_THROW(bm::parseQueueNames(bytes));
}

TEST(CatalogueFiles, QueueNamesResolveToTheLastRowAndUnknownNamesAreDropped) {
    const std::vector<SiteEntry> rows{{"A", "u", "m"}, {"B", "u", "m"}, {"A", "u2", "m2"}};
    const auto queue = bm::resolveQueue({"B", "Ghost", "A", "b"}, rows);
    const std::vector<QueueEntry> expected{{"B", 1}, {"A", 2}};
    EXPECT_EQ(queue, expected);
}

TEST(CatalogueFiles, SavedFilesReadBackWholeAndInTheLayout) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    bm::SiteCatalogue catalogue;
    catalogue.rows = {{"North", "http://n/", "n/YYYY"}, {"Daily, Weekly", " http://d/ ", "d/"}};
    catalogue.queue = {{"Daily, Weekly", 1}, {"North", 0}};
    bm::saveCatalogueFiles(catalogue, folder);

    EXPECT_EQ(bm::readWholeFile(folder + "/news.txt"),
              "North\r\nhttp://n/\r\nn/YYYY\r\n\"Daily, Weekly\"\r\n\" http://d/ \"\r\nd/\r\n");
    EXPECT_EQ(bm::readWholeFile(folder + "/user.txt"), "\"Daily, Weekly\"\r\nNorth\r\n");
    const auto rows = bm::loadCatalogue(folder + "/news.txt");
    EXPECT_EQ(rows, catalogue.rows);
    EXPECT_EQ(bm::resolveQueue(*bm::loadQueueNames(folder + "/user.txt"), rows), catalogue.queue);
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
    EXPECT_FALSE(bm::loadQueueNames(folder + "/user.txt"));
    EXPECT_TRUE(bm::loadCatalogue(folder + "/news.txt").empty());
}

}  // namespace
