/*
 * Tests the options file, which saveOptions writes as eleven CRLF-ended lines: the title, five
 * check boxes in the form " 1 " or " 0 ", then proxy server, output file, Paperback location,
 * output folder and output name. loadOptions reads those lines back into an Options it is given,
 * and returns a found flag plus an ordered list of Failure values; fields it cannot read keep what
 * they held. formatOptions and parseOptions do the same work on text in memory. A parameterised
 * round trip checks every field, including commas, blanks and empty values. Fixed cases cover the
 * old layout, short files, shifted values, bad check lines, garbage, a missing file and failed
 * writes.
 */
#include "settings/options_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <string>

#include "settings/whole_file.h"

namespace {

class OptionsFileTest : public testing::Test {
protected:
    std::string path() const { return m_dir.filePath("options.dat").toStdString(); }

    // Writes the exact bytes given, with no line-end conversion, so each test decides its own CR,
    // LF and final line end. ASSERT_TRUE only returns from this void helper; the calling test
    // carries on.
    void writeRaw(const std::string& bytes) const {
        QFile file(QString::fromStdString(path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // "<missing>" keeps an absent file from comparing equal to an empty one.
    std::string readRaw() const { return bm::readWholeFile(path()).value_or("<missing>"); }

    QTemporaryDir m_dir;
};

// name labels the case and becomes the generated test name; set changes one or more fields of a
// default Options before it is saved.
struct FieldCase {
    const char* name;
    std::function<void(bm::Options&)> set;
};

// gtest calls this to print a parameter, so a failing case shows its name instead of the raw bytes
// of the std::function.
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.name;
}

class OptionsRoundTrip : public OptionsFileTest, public testing::WithParamInterface<FieldCase> {};

TEST_P(OptionsRoundTrip, SavedFieldReadsBack) {
    bm::Options saved;
    GetParam().set(saved);
    bm::saveOptions(saved, path());

    bm::Options loaded;
    // The eleven written lines do not include the signature (see the next test). It is copied over
    // so that operator== compares only what the file carries.
    loaded.signature = saved.signature;
    const bm::OptionsLoad result = bm::loadOptions(loaded, path());
    EXPECT_TRUE(result.found);
    // gtest evaluates the streamed message only when the expectation fails, which is when failures
    // is non-empty, so front() always has an element to read.
    EXPECT_TRUE(result.failures.empty()) << result.failures.front().description();
    EXPECT_EQ(loaded, saved);
}

// Member is a pointer to a data member; the lambda captures it and the value by copy, so the case
// can outlive these arguments.
template <typename Member>
FieldCase textCase(const char* name, Member member, std::string value) {
    return {name, [member, value](bm::Options& o) { o.*member = value; }};
}

template <typename Member>
FieldCase checkCase(const char* name, Member member, bool value) {
    return {name, [member, value](bm::Options& o) { o.*member = value; }};
}

// The last argument turns each case's name into its test name, so names must stay valid
// identifiers with unique values, hence the underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryField, OptionsRoundTrip,
    testing::Values(textCase("title_plain", &bm::Options::bookTitle, "Morning DD.MM.YYYY"),
                    textCase("title_comma", &bm::Options::bookTitle, "News, DD.MM.YYYY"),
                    textCase("title_leading_blank", &bm::Options::bookTitle, "  News"),
                    textCase("title_trailing_blank", &bm::Options::bookTitle, "News "),
                    textCase("title_empty", &bm::Options::bookTitle, ""),
                    textCase("title_only_commas", &bm::Options::bookTitle, ",,,"),
                    checkCase("newton_0", &bm::Options::newton20Only, false),
                    checkCase("reader_0", &bm::Options::includeReader, false),
                    checkCase("close_0", &bm::Options::closeAfterCycle, false),
                    checkCase("errors_1", &bm::Options::showErrorDialogs, true),
                    checkCase("proxy_1", &bm::Options::useProxy, true),
                    textCase("proxy_server", &bm::Options::proxyServer, "127.0.0.1:8888"),
                    textCase("proxy_server_comma", &bm::Options::proxyServer, "a,b"),
                    textCase("proxy_server_blank", &bm::Options::proxyServer, " p "),
                    textCase("output_file", &bm::Options::outputFile, "/home/u/out/DD.pkg"),
                    textCase("output_file_comma", &bm::Options::outputFile, "/home/u/a,b/DD.pkg"),
                    textCase("output_file_empty", &bm::Options::outputFile, ""),
                    textCase("paperback", &bm::Options::paperbackPath, "/opt/pb/paperback"),
                    textCase("paperback_blank", &bm::Options::paperbackPath, " /opt/pb, x "),
                    textCase("output_folder", &bm::Options::outputFolder, "/home/u/out/"),
                    textCase("output_folder_comma", &bm::Options::outputFolder, "/a,b/"),
                    textCase("output_name", &bm::Options::outputName, "DDMM.pkg"),
                    textCase("output_name_comma", &bm::Options::outputName, "a,b.pkg"),
                    textCase("output_name_empty", &bm::Options::outputName, ""),
                    FieldCase{"all_at_once",
                              [](bm::Options& o) {
                                  // Sets all eleven file fields and the signature in declaration
                                  // order, with commas and blanks in several texts at once, to
                                  // check that they quote and unquote together.
                                  o = {" T, t ", false, false, false, true, true,
                                       "p,1",    " of", "pb ", "f,",  ",n", "ZARN"};
                              }}),
    [](const testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

// Default Options trace: the title "DD.MM.YYYY", then ticks 1 1 1 0 0 (newton20Only,
// includeReader, closeAfterCycle, showErrorDialogs, useProxy), three empty text lines, then the
// folder and name set above.
TEST_F(OptionsFileTest, WritesElevenLinesWithNumbersInDisplayForm) {
    bm::Options options;
    options.outputFolder = "/o/";
    options.outputName = "x.pkg";
    bm::saveOptions(options, path());
    EXPECT_EQ(readRaw(),
              "DD.MM.YYYY\r\n 1 \r\n 1 \r\n 1 \r\n 0 \r\n 0 \r\n\r\n\r\n\r\n/o/\r\nx.pkg\r\n");
}

// The file's text without the file: what saveOptions writes and what
// loadOptions makes of the bytes it reads.
TEST_F(OptionsFileTest, TheTextInMemoryIsTheFilesText) {
    bm::Options saved;
    saved.bookTitle = " News, DD.MM.YYYY";
    saved.useProxy = true;
    saved.outputName = "x.pkg";
    bm::saveOptions(saved, path());
    // The file bytes and formatOptions must match exactly, so both paths share one format.
    EXPECT_EQ(bm::formatOptions(saved), readRaw());

    bm::Options parsed;
    EXPECT_TRUE(bm::parseOptions(bm::formatOptions(saved), parsed).empty());
    EXPECT_EQ(parsed, saved);

    // A two-line file with the bad check value 7. Reading it from disk and from memory must fill
    // Options the same way and report the same failures in the same order.
    writeRaw("T\r\n 7 \r\n");
    bm::Options fromFile, fromBytes;
    const auto load = bm::loadOptions(fromFile, path());
    const auto failures = bm::parseOptions("T\r\n 7 \r\n", fromBytes);
    EXPECT_EQ(fromBytes, fromFile);
    ASSERT_EQ(failures.size(), load.failures.size());
    for (std::size_t i = 0; i < failures.size(); ++i)
        EXPECT_EQ(failures[i].description(), load.failures[i].description());
}

TEST_F(OptionsFileTest, ReadsAFileOfTheOldLayout) {
    // The old layout has Windows paths with backslashes and check values 0 and 1. It must load
    // with no failures.
    writeRaw(
        "Morning\r\n 0 \r\n 1 \r\n 0 \r\n 1 \r\n 1 \r\nproxy:3128\r\nC:\\out\\DD.pkg\r\n"
        "C:\\pb\\pb.exe\r\nC:\\out\\\r\nDD.pkg\r\n");
    bm::Options options;
    const auto result = bm::loadOptions(options, path());
    EXPECT_TRUE(result.found);
    EXPECT_TRUE(result.failures.empty());
    const bm::Options expected{
        "Morning",        0,           1,        0,     1, 1, "proxy:3128", "C:\\out\\DD.pkg",
        "C:\\pb\\pb.exe", "C:\\out\\", "DD.pkg", "ZARN"};
    EXPECT_EQ(options, expected);
}

TEST_F(OptionsFileTest, NineLinesLeaveThePathPartsEmptyAndReportTwoReads) {
    // Nine lines: the eighth fills outputFile and the ninth fills paperbackPath. The tenth and
    // eleventh are past the end, so each gives a kInputPastEnd failure naming its line, and folder
    // and name are cleared instead of keeping "/old/" and "old.pkg".
    writeRaw("T\r\n 1 \r\n 1 \r\n 1 \r\n 0 \r\n 0 \r\n\r\n/o/x.pkg\r\n/pb\r\n");
    bm::Options options;
    options.outputFolder = "/old/";
    options.outputName = "old.pkg";
    const auto result = bm::loadOptions(options, path());
    EXPECT_TRUE(result.found);
    ASSERT_EQ(result.failures.size(), 2u);
    for (const auto& failure : result.failures)
        EXPECT_EQ(failure.number(), bm::failure::kInputPastEnd);
    EXPECT_NE(result.failures[0].description().find("line 10"), std::string::npos);
    EXPECT_NE(result.failures[1].description().find("line 11"), std::string::npos);
    EXPECT_EQ(options.outputFile, "/o/x.pkg");
    EXPECT_EQ(options.outputFolder, "");
    EXPECT_EQ(options.outputName, "");
}

TEST_F(OptionsFileTest, FewerValuesGiveEmptyTextsAndUntickedBoxes) {
    // Only two values, so nine lines are missing and nine failures are reported. The second value
    // " 1 " has no line end and still ticks newton20Only. Missing boxes end unticked and missing
    // texts end empty, so "keep?" is cleared.
    writeRaw("Title\r\n 1 ");
    bm::Options options;
    options.proxyServer = "keep?";
    const auto result = bm::loadOptions(options, path());
    EXPECT_EQ(result.failures.size(), 9u);
    EXPECT_EQ(options.bookTitle, "Title");
    EXPECT_TRUE(options.newton20Only);
    EXPECT_FALSE(options.includeReader);
    EXPECT_FALSE(options.closeAfterCycle);
    EXPECT_EQ(options.proxyServer, "");
}

TEST_F(OptionsFileTest, ACommaInATitleOfTheOldLayoutShiftsLaterValues) {
    // Written by a program that did not quote: the title splits in two.
    writeRaw(
        "Mon, Tue\r\n 1 \r\n 1 \r\n 1 \r\n 0 \r\n 0 \r\nprx\r\nof\r\npb\r\nfolder/\r\nname\r\n");
    bm::Options options;
    const auto result = bm::loadOptions(options, path());
    EXPECT_EQ(options.bookTitle, "Mon");
    ASSERT_FALSE(result.failures.empty());
    EXPECT_EQ(result.failures[0].number(), bm::failure::kTypeMismatch);  // "Tue" for Check1
    EXPECT_TRUE(options.newton20Only);                                   // kept
    EXPECT_TRUE(options.showErrorDialogs);                               // line 4's " 1 "
    EXPECT_EQ(options.proxyServer, "0");
    EXPECT_EQ(options.outputFolder, "pb");
    EXPECT_EQ(options.outputName, "folder/");
}

TEST_F(OptionsFileTest, CheckLinesThatAreNoStateAreReportedAndKept) {
    // Trace: " 7 " is refused, so newton20Only stays ticked. "yes" and the empty line do not match
    // the type, so includeReader and closeAfterCycle stay ticked. " 2 " is read and unticks
    // showErrorDialogs. "-1" is refused, so useProxy keeps true. The five empty text lines give no
    // failures.
    writeRaw("T\r\n 7 \r\nyes\r\n\r\n 2 \r\n-1\r\n\r\n\r\n\r\n\r\n\r\n");
    bm::Options options;
    options.useProxy = true;
    const auto result = bm::loadOptions(options, path());
    ASSERT_EQ(result.failures.size(), 4u);
    EXPECT_EQ(result.failures[0].number(), bm::failure::kRefused);       // 7
    EXPECT_EQ(result.failures[1].number(), bm::failure::kTypeMismatch);  // yes
    EXPECT_EQ(result.failures[2].number(), bm::failure::kTypeMismatch);  // empty line
    EXPECT_EQ(result.failures[3].number(), bm::failure::kRefused);       // -1
    // Lines not read keep what the box showed; 2 (greyed) is not ticked.
    EXPECT_TRUE(options.newton20Only);
    EXPECT_TRUE(options.includeReader);
    EXPECT_TRUE(options.closeAfterCycle);
    EXPECT_FALSE(options.showErrorDialogs);
    EXPECT_TRUE(options.useProxy);
}

TEST_F(OptionsFileTest, GarbageLongLinesAndNoFinalLineEndDoNotStopTheLoad) {
    std::string garbage;
    // 73 is odd, so every run of 256 steps produces each byte value once. The garbage therefore
    // holds NUL, CR and LF bytes mixed with everything else.
    for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 73 + 11) % 256);
    writeRaw(garbage);
    bm::Options options;
    EXPECT_TRUE(bm::loadOptions(options, path()).found);

    // 3 << 20 is 3,145,728 characters. The last line, "last", has no line end and must still reach
    // outputName.
    const std::string longTitle(3 << 20, 'L');
    writeRaw(longTitle + "\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n\r\n\r\n\r\n\r\nlast");
    const auto result = bm::loadOptions(options, path());
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(options.bookTitle, longTitle);
    EXPECT_EQ(options.outputName, "last");
}

// Absence is not a failure: found is false, the list is empty, and the Options passed in is left
// as it was.
TEST_F(OptionsFileTest, MissingFileIsNotFoundAndChangesNothing) {
    bm::Options options;
    options.bookTitle = "mine";
    const auto result = bm::loadOptions(options, path());
    EXPECT_FALSE(result.found);
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(options.bookTitle, "mine");

    // A folder with the file's name also counts as not found rather than as a failure.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("options.dat"));  // not an ordinary file
    EXPECT_FALSE(bm::loadOptions(options, path()).found);
}

TEST_F(OptionsFileTest, ATextWithADoubleQuoteIsRefusedNamingTheField) {
    // The earlier good file is saved first, so the test can show that a refused save leaves it
    // byte for byte.
    bm::saveOptions(bm::Options{}, path());
    const std::string before = readRaw();
    bm::Options options;
    options.paperbackPath = "/opt/\"pb\"";
    try {
        bm::saveOptions(options, path());
        FAIL() << "saved";
    } catch (const bm::Failure& failure) {
        EXPECT_EQ(failure.number(), bm::failure::kRefused);
        // The failure names the field by its displayed label, not by the member name.
        EXPECT_NE(failure.description().find("Location of Paperback"), std::string::npos);
    }
    EXPECT_EQ(readRaw(), before);
}

TEST_F(OptionsFileTest, AFailedWriteReportsTheReasonAndKeepsTheOldFile) {
    const std::string inMissingFolder = m_dir.filePath("no/such/options.dat").toStdString();
    // A folder that does not exist makes the save throw instead of creating the path.
    EXPECT_THROW(bm::saveOptions(bm::Options{}, inMissingFolder), bm::Failure);

    ASSERT_TRUE(QDir(m_dir.path()).mkdir("options.dat"));
    try {
        bm::saveOptions(bm::Options{}, path());
        FAIL() << "saved over a folder";
    } catch (const bm::Failure& failure) {
        // A folder in the way gives kFileIo, and the description names the file. Afterwards the
        // folder is still there.
        EXPECT_EQ(failure.number(), bm::failure::kFileIo);
        EXPECT_NE(failure.description().find("options.dat"), std::string::npos);
    }
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path())).isDir());
}

}  // namespace
