/*
 * Checks how ValueReader splits file bytes into values: one per line, or one per comma-separated
 * part, with leading and trailing blanks dropped, quotes keeping commas and blanks, and CR, LF or
 * CRLF all ending a line. A table of layouts runs through readAll, which calls read until atEnd;
 * other tests check the raw bytes and line number of each value, the failure when reading past the
 * end, and that binary or very long input yields values instead of failing. wholeNumber,
 * storedText and storedNumber are checked as well, and anything storedText writes must read back
 * as the same text through ValueReader.
 */
#include "settings/value_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/stored_value.h"
#include "text/failure.h"

namespace {

std::vector<std::string> readAll(const std::string& bytes) {
    bm::ValueReader reader(bytes);
    std::vector<std::string> values;
    while (!reader.atEnd()) values.push_back(reader.read());
    return values;
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> values;
};

// Lets gtest print a case as just its name rather than dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ValueReaderTable : public testing::TestWithParam<ReadCase> {};

TEST_P(ValueReaderTable, ReadsValuesInOrder) {
    EXPECT_EQ(readAll(GetParam().bytes), GetParam().values);
}

// The lambda makes each case's name the name of its test.
INSTANTIATE_TEST_SUITE_P(
    Layout, ValueReaderTable,
    testing::Values(
        ReadCase{"one_per_line", "a\r\nb\r\n", {"a", "b"}},
        ReadCase{"empty_line_is_empty_value", "a\r\n\r\nc\r\n", {"a", "", "c"}},
        ReadCase{"comma_splits_a_line", "North,http://n/,n/\r\n", {"North", "http://n/", "n/"}},
        ReadCase{"leading_blanks_skipped", "   x\r\n", {"x"}},
        ReadCase{"trailing_blanks_dropped", "x  \r\n", {"x"}},
        ReadCase{"quoted_keeps_commas_and_blanks", "\" a, b \"\r\n", {" a, b "}},
        ReadCase{"quoted_then_comma", "\"a,b\",c\r\n", {"a,b", "c"}},
        ReadCase{"text_after_closing_quote_dropped", "\"a\"junk,c\r\n", {"a", "c"}},
        ReadCase{"unclosed_quote_ends_at_line_end", "\"abc\r\nd\r\n", {"abc", "d"}},
        ReadCase{"number_display_form", " 1 \r\n 0 \r\n", {"1", "0"}},
        ReadCase{"no_final_line_end", "a\r\nb", {"a", "b"}},
        ReadCase{"lf_only", "a\nb\n", {"a", "b"}}, ReadCase{"cr_only", "a\rb\r", {"a", "b"}},
        ReadCase{"trailing_comma_gives_empty_value", "a,\r\nb\r\n", {"a", "", "b"}},
        ReadCase{"blank_line_is_empty_value", "   \r\nb\r\n", {"", "b"}},
        ReadCase{"nul_bytes_kept", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST(ValueReader, EachValueTellsItsBytesAndLine) {
    bm::ValueReader reader("a, \"b,c\"x ,d\r\n\r\n  e  \rf");
    const std::vector<std::pair<std::string, int>> expected{{"a", 1}, {"\"b,c\"x ", 1}, {"d", 1},
                                                            {"", 2},  {"e  ", 3},       {"f", 4}};
    std::vector<std::pair<std::string, int>> read;
    while (!reader.atEnd()) {
        const bm::ValueReader::Value value = reader.readValue();
        read.emplace_back(value.raw, value.line);
    }
    EXPECT_EQ(read, expected);
}

TEST(ValueReader, ReadingPastTheEndFails) {
    bm::ValueReader reader("a\r\n");
    EXPECT_EQ(reader.read(), "a");
    EXPECT_TRUE(reader.atEnd());
    // Once atEnd is true, another read throws bm::Failure numbered kInputPastEnd.
    try {
        reader.read();
        FAIL() << "no failure";
    } catch (const bm::Failure& failure) {
        EXPECT_EQ(failure.number(), bm::failure::kInputPastEnd);
    }
}

TEST(ValueReader, BinaryAndLongLinesNeverFail) {
    std::string bytes;
    // 131 is odd, so (i * 131 + 7) % 256 runs through all 256 byte values; a 1 MiB line with no
    // line end follows.
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>((i * 131 + 7) % 256);
    bytes += std::string(1 << 20, 'x');
    const auto values = readAll(bytes);
    EXPECT_FALSE(values.empty());
}

struct NumberCase {
    const char* text;
    std::optional<int> number;
};

TEST(WholeNumber, TakesDigitsBetweenBlanks) {
    // A value may have blanks around it and one sign; a fraction, inner blank, double sign, empty
    // text or a number too big for int gives nullopt.
    const NumberCase cases[] = {{" 1 ", 1},
                                {"0", 0},
                                {"2", 2},
                                {" -1 ", -1},
                                {"+1", 1},
                                {"7", 7},
                                {"", std::nullopt},
                                {"1.5", std::nullopt},
                                {"abc", std::nullopt},
                                {"1 2", std::nullopt},
                                {"+-1", std::nullopt},
                                {"99999999999999999999", std::nullopt}};
    for (const NumberCase& c : cases) EXPECT_EQ(bm::wholeNumber(c.text), c.number) << c.text;
}

TEST(StoredValue, QuotesOnlyWhatNeedsIt) {
    EXPECT_EQ(bm::storedText("plain text"), "plain text");
    EXPECT_EQ(bm::storedText(""), "");
    EXPECT_EQ(bm::storedText("a,b"), "\"a,b\"");
    EXPECT_EQ(bm::storedText(" lead"), "\" lead\"");
    EXPECT_EQ(bm::storedText("trail "), "\"trail \"");
    // A number is stored with blanks around it; for -1 the sign takes the place of the leading
    // blank.
    EXPECT_EQ(bm::storedNumber(1), " 1 ");
    EXPECT_EQ(bm::storedNumber(0), " 0 ");
    EXPECT_EQ(bm::storedNumber(-1), "-1 ");
    // A double quote or a line break makes text unstorable; "a, b " is storable since it can be
    // quoted.
    EXPECT_TRUE(bm::unstorableReason("say \"hi\""));
    EXPECT_TRUE(bm::unstorableReason("two\nlines"));
    EXPECT_FALSE(bm::unstorableReason("a, b "));
}

TEST(StoredValue, EveryStorableTextReadsBackWhole) {
    const std::string texts[] = {"",   "a", "a,b",    " a",  "a ",
                                 "  ", ",", "x,,y, ", "\tz", "DD.MM.YYYY"};
    for (const std::string& text : texts) {
        // Reading "next" as the second value proves the stored text took up exactly one value and
        // one line.
        bm::ValueReader reader(bm::storedText(text) + "\r\nnext\r\n");
        EXPECT_EQ(reader.read(), text);
        EXPECT_EQ(reader.read(), "next");
    }
}

}  // namespace
