// The files that carry what one cycle tells the next: the delivery history
// and the index pages' validators.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <array>
#include <vector>

#include "settings/delivery_history.h"
#include "settings/index_validators.h"
#include "settings/whole_file.h"

namespace bm {
namespace {

class MemoryFilesTest : public ::testing::Test {
protected:
    std::string file(const char* name) const { return m_dir.filePath(name).toStdString(); }
    QTemporaryDir m_dir;
};

TEST_F(MemoryFilesTest, HistoryKeepsRecentEntriesAndSetsAsideWhatIsNoEntry) {
    writeFilesWhole({{file("history.txt"),
                      "2001-03-01 http://a/1\r\n"
                      "2001-01-01 http://a/old\n"
                      "not a line\r\n"
                      "2001-02-30 http://a/no-such-day\r\n"
                      "2001-03-04\r\n"
                      "2001-03-05 http://a/2"}});
    const DeliveryHistory history = DeliveryHistory::load(file("history.txt"), {2001, 3, 5}, 30);
    EXPECT_TRUE(history.contains("http://a/1"));
    EXPECT_TRUE(history.contains("http://a/2"));
    EXPECT_FALSE(history.contains("http://a/old"));
    EXPECT_FALSE(history.contains("http://a/no-such-day"));
    EXPECT_EQ(history.size(), 2u);
    EXPECT_EQ(history.unreadLines().size(), 3u);
    EXPECT_EQ(history.text(),
              "2001-03-01 http://a/1\r\nnot a line\r\n2001-02-30 http://a/no-such-day\r\n"
              "2001-03-04\r\n2001-03-05 http://a/2\r\n");
}

// An entry dated far ahead would never expire: it is no entry, and kept as
// it stood. Tomorrow is still an entry (a clock set a little ahead).
TEST_F(MemoryFilesTest, HistoryDatesAfterTomorrowAreNoEntriesAndAreKept) {
    struct Case {
        const char* line;
        bool entry;
    };
    const std::vector<Case> cases = {
        {"2001-03-05 http://a/today", true},  {"2001-03-06 http://a/tomorrow", true},
        {"2001-03-07 http://a/after", false}, {"2002-03-05 http://a/next-year", false},
        {"9999-12-31 http://a/never", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        writeFilesWhole({{file("history.txt"), std::string(c.line) + "\r\n"}});
        const DeliveryHistory history =
            DeliveryHistory::load(file("history.txt"), {2001, 3, 5}, 30);
        const std::string address = std::string(c.line).substr(11);
        EXPECT_EQ(history.contains(address), c.entry);
        const std::vector<UnreadLines> unread = history.unreadLines();
        if (c.entry) {
            EXPECT_TRUE(unread.empty());
        } else {
            ASSERT_EQ(unread.size(), 1u);
            EXPECT_EQ(unreadReport("history.txt", unread[0]),
                      "history.txt, line 1 cannot be read (a date after tomorrow); it is kept as "
                      "it stands.");
        }
        EXPECT_EQ(history.text(), std::string(c.line) + "\r\n");
    }
}

TEST_F(MemoryFilesTest, HistoryWithoutAFileIsEmptyAndSavesWhatItWasGiven) {
    DeliveryHistory history = DeliveryHistory::load(file("history.txt"), {2001, 3, 5}, 30);
    EXPECT_EQ(history.size(), 0u);
    history.add({"http://a/1", "http://a/2"}, {2001, 3, 5});
    history.add({"http://a/1"}, {2001, 3, 6});
    history.save(file("history.txt"));
    EXPECT_EQ(readWholeFile(file("history.txt")),
              "2001-03-05 http://a/2\r\n2001-03-06 http://a/1\r\n");
}

// A sketch of 32 bins, as the history holds one.
StorySketch sketchOf(std::uint8_t first) {
    std::array<std::uint8_t, StorySketch::kBins> values{};
    for (std::size_t bin = 0; bin < values.size(); ++bin)
        values[bin] = static_cast<std::uint8_t>(first + 7 * bin);
    return StorySketch(400, false, values);
}

TEST_F(MemoryFilesTest, HistoryKeepsEachStorysSketchBesideItsAddressAndPrunesThemTogether) {
    const std::string one = sketchOf(1).text();
    const std::string two = sketchOf(2).text();
    writeFilesWhole({{file("history.txt"), "2001-01-01 http://a/old " + one +
                                               "\r\n"
                                               "2001-03-01 http://a/plain\r\n"
                                               "2001-03-02 http://a/sketched " +
                                               two +
                                               "\r\n"
                                               "2001-03-03 http://a/not a sketch\r\n"}});
    DeliveryHistory history = DeliveryHistory::load(file("history.txt"), {2001, 3, 5}, 30);
    EXPECT_TRUE(history.unreadLines().empty());
    EXPECT_FALSE(history.contains("http://a/old"));
    EXPECT_TRUE(history.contains("http://a/plain"));
    EXPECT_TRUE(history.contains("http://a/sketched"));
    EXPECT_TRUE(history.contains("http://a/not a sketch"));
    const std::vector<DeliveredStory> stories = history.stories();
    ASSERT_EQ(stories.size(), 1u);
    EXPECT_EQ(stories[0].address, "http://a/sketched");
    EXPECT_EQ(stories[0].date, (CivilDate{2001, 3, 2}));
    EXPECT_EQ(stories[0].sketch, sketchOf(2));

    history.addStories({{"http://a/new", sketchOf(3)}, {"http://a/short", {}}}, {2001, 3, 5});
    EXPECT_EQ(history.text(), "2001-03-01 http://a/plain\r\n2001-03-02 http://a/sketched " + two +
                                  "\r\n2001-03-03 http://a/not a sketch\r\n2001-03-05 "
                                  "http://a/new " +
                                  sketchOf(3).text() + "\r\n2001-03-05 http://a/short\r\n");
    EXPECT_EQ(history.stories().size(), 2u);
}

TEST_F(MemoryFilesTest, IsoDatesAreReadOnlyWhenTheyAreDates) {
    EXPECT_EQ(isoDate({2001, 3, 5}), "2001-03-05");
    EXPECT_EQ(parseIsoDate("2024-02-29"), (CivilDate{2024, 2, 29}));
    for (const char* text : {"2023-02-29", "2001-3-5", "2001-03-05x", "", "abcd-ef-gh"})
        EXPECT_FALSE(parseIsoDate(text).has_value()) << text;
}

TEST_F(MemoryFilesTest, ValidatorsRoundTripAndOddLinesAreSkipped) {
    const ValidatorsByAddress validators{{"http://a/index", {"\"x y\"", ""}},
                                         {"http://b/", {"", "Mon, 05 Mar 2001 06:00:00 GMT"}},
                                         {"http://c/", {"bad\tetag", ""}}};
    saveIndexValidators(file("validators.txt"), validators);
    ValidatorsByAddress expected = validators;
    expected.erase("http://c/");
    EXPECT_EQ(loadIndexValidators(file("validators.txt")).validators, expected);
    writeFilesWhole({{file("validators.txt"), "only-address\r\n\tno\taddress\r\na\tb\tc\td\r\n"}});
    EXPECT_TRUE(loadIndexValidators(file("validators.txt")).validators.empty());
}

}  // namespace
}  // namespace bm
