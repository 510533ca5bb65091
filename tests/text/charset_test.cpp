#include "text/charset.h"

#include <gtest/gtest.h>

#include <string>

namespace bm {
namespace {

using namespace std::string_literals;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
const std::string kCafe = "Caf\xC3\xA9";  // "Café" in UTF-8

struct DecodingCase {
    std::string bytes;
    std::string contentType;
    std::string expected;
};

// Both ways of decoding give the same text.
void expectDecoded(const std::vector<DecodingCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes) + " as " + c.contentType);
        EXPECT_EQ(decodeToUtf8(c.bytes, c.contentType), c.expected);
        EXPECT_EQ(takeAsUtf8(std::string(c.bytes), c.contentType), c.expected);
    }
}

// A large page is held once: when it is UTF-8 already, its buffer is the text.
TEST(TakeAsUtf8, AUtf8PageKeepsItsBuffer) {
    const struct {
        std::string page;
        const char* contentType;
    } cases[] = {
        {"<html>Caf\xC3\xA9 " + std::string(4096, 'x') + "</html>", ""},
        {"<html>plain " + std::string(4096, 'x') + "</html>", "text/html; charset=utf-8"},
        {"<meta charset=\"utf-8\">" + std::string(4096, 'x'), "text/html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType);
        std::string bytes = c.page;
        const char* buffer = bytes.data();
        const std::string text = takeAsUtf8(std::move(bytes), c.contentType);
        EXPECT_EQ(text, c.page);
        EXPECT_EQ(text.data(), buffer);
    }
}

TEST(DecodeToUtf8, ValidUtf8ComesBackByteForByte) {
    const std::string page =
        "<html lang=\"x\">\0 Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xE6\x97\xA5\x7F</html>"s;
    EXPECT_EQ(decodeToUtf8(page, ""), page);
    EXPECT_EQ(decodeToUtf8(page, "text/html; charset=UTF-8"), page);
    EXPECT_EQ(decodeToUtf8(page, "text/html"), page);
    EXPECT_EQ(decodeToUtf8("", ""), "");
}

TEST(DecodeToUtf8, UndeclaredBytesThatAreNotUtf8AreWindows1252) {
    expectDecoded({
        {"<p>Caf\xE9 \x80 \x93q\x94</p>", "",
         "<p>" + kCafe + " \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D</p>"},
        // One stray byte in otherwise UTF-8-looking text decides it.
        {"\xC3\xA9\xE9", "text/html", "\xC3\x83\xC2\xA9\xC3\xA9"},
        // The five bytes windows-1252 leaves undefined.
        {"a\x81z", "", std::string("a").append(kReplacement).append("z")},
    });
}

TEST(DecodeToUtf8, TheContentTypeHeaderNamesTheSet) {
    expectDecoded({
        {"\x93\xFA\x96\x7B", "text/html; charset=Shift_JIS", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"\x93\xFA\x96\x7B", "text/html;charset=\"x-sjis\"", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"\xD6\xD0", "text/html; Charset = GB2312", "\xE4\xB8\xAD"},
        {"\xC1\xE1", "text/html; charset=koi8-r; q=1", "\xD0\xB0\xD0\x90"},
        {"\xB0\xA1", "text/html; charset=EUC-KR", "\xEA\xB0\x80"},
        {"\xE9", "text/html; charset=ISO-8859-1", "\xC3\xA9"},
        {"\x80", "text/html; charset=us-ascii", "\xE2\x82\xAC"},
        {"\xC3\xA9", "text/html; charset=utf8", "\xC3\xA9"},
        {"\xE9", "application/rss+xml; charset=windows-1250", "\xC3\xA9"},
        {"\x1B$BF|\x1B(B", "text/html; charset=ISO-2022-JP", "\xE6\x97\xA5"},
    });
}

// windows-1258 writes Vietnamese with combining marks: the converter holds
// each character back until it knows no mark follows, the last one too.
TEST(DecodeToUtf8, TheLastCharacterSurvivesASetWithCombiningMarks) {
    expectDecoded({
        {"Vi\xEA", "text/html; charset=windows-1258", "Vi\xC3\xAA"},
        {"Ti\xEA\xEC", "text/html; charset=windows-1258", "Ti\xE1\xBA\xBF"},
        {"<meta charset=\"windows-1258\">abc", "", "<meta charset=\"windows-1258\">abc"},
    });
}

TEST(DecodeToUtf8, TheHeaderWinsOverThePagesOwnWord) {
    expectDecoded({
        {"<meta charset=\"utf-8\">Caf\xE9", "text/html; charset=windows-1252",
         "<meta charset=\"utf-8\">" + kCafe},
        {"<meta charset=\"iso-8859-1\">" + kCafe, "text/html; charset=utf-8",
         "<meta charset=\"iso-8859-1\">" + kCafe},
        // A label no one knows passes to the next rule, the page's meta.
        {"<meta charset=\"windows-1251\">\xC1", "text/html; charset=x-unheard-of",
         "<meta charset=\"windows-1251\">\xD0\x91"},
    });
}

TEST(DecodeToUtf8, AByteOrderMarkWinsAndIsDropped) {
    expectDecoded({
        {"\xEF\xBB\xBF<p>" + kCafe, "", "<p>" + kCafe},
        {"\xEF\xBB\xBF<p>" + kCafe, "text/html; charset=iso-8859-1", "<p>" + kCafe},
        {"\xFF\xFE<\0p\0>\0\xE9\0"s, "", "<p>\xC3\xA9"},
        {"\xFE\xFF\0<\0p\0>\0\xE9"s, "text/html; charset=utf-8", "<p>\xC3\xA9"},
        // An odd byte at the end of UTF-16 is a character cut short.
        {"\xFF\xFEp\0q"s, "", std::string("p").append(kReplacement)},
        {"\xEF\xBB\xBF", "", ""},
    });
}

TEST(DecodeToUtf8, InvalidBytesInDeclaredUtf8BecomeReplacementCharacters) {
    const std::string r(kReplacement);
    expectDecoded({
        {"a\xFF"
         "b",
         "text/html; charset=utf-8", "a" + r + "b"},
        {"<meta charset=utf-8>a\xFF"
         "b",
         "", "<meta charset=utf-8>a" + r + "b"},
        // One replacement for each broken sequence, none for what follows it.
        {"\xE2\x82(", "text/html; charset=utf-8", r + "("},
        {"\xC0\xAF", "text/html; charset=utf-8", r + r},                  // overlong
        {"\xED\xA0\x80", "text/html; charset=utf-8", r + r + r},          // surrogate
        {"\xF4\x90\x80\x80", "text/html; charset=utf-8", r + r + r + r},  // past U+10FFFF
        {"ok\xF0\x9F\x98", "text/html; charset=utf-8", "ok" + r},         // cut short
        {"\x93\xFA\x96", "text/html; charset=shift_jis", "\xE6\x97\xA5" + r},
    });
}

TEST(DecodeToUtf8, ThePageDeclaresItsSetInItsHead) {
    const std::string head = "<html><head>";
    expectDecoded({
        {head + "<meta charset=\"windows-1251\">\xC1", "",
         head + "<meta charset=\"windows-1251\">\xD0\x91"},
        {"<META CHARSET=KOI8-R>\xC1", "", "<META CHARSET=KOI8-R>\xD0\xB0"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\xC1", "",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\xD0\x91"},
        {"<meta content='text/html;charset=\"windows-1251\"' http-equiv=content-type>\xC1", "",
         "<meta content='text/html;charset=\"windows-1251\"' http-equiv=content-type>\xD0\x91"},
        {"<?xml version=\"1.0\" encoding=\"windows-1251\"?><rss>\xC1", "",
         "<?xml version=\"1.0\" encoding=\"windows-1251\"?><rss>\xD0\x91"},
        // A page's word for UTF-16 is wrong: it was read as ASCII.
        {"<meta charset=\"utf-16\">a\xE9", "",
         "<meta charset=\"utf-16\">a" + std::string(kReplacement)},
        // Seven-bit sets are believed, as their bytes are ASCII.
        {"<meta charset=\"iso-2022-jp\">\x1B$BF|\x1B(B", "",
         "<meta charset=\"iso-2022-jp\">\xE6\x97\xA5"},
    });
}

TEST(DecodeToUtf8, WhatIsNoDeclarationIsPassedOver) {
    const std::vector<std::string> pages = {
        "<!-- <meta charset=\"windows-1251\"> -->\xC1",
        "<script>var m = '<meta charset=\"windows-1251\">';</script>\xC1",
        "<meta content=\"text/html; charset=windows-1251\">\xC1",  // no http-equiv
        "<meta name=\"charset\" content=\"windows-1251\">\xC1",
        "<body><p>x</p><meta charset=\"windows-1251\">\xC1",
        "<div title='<meta charset=\"windows-1251\">'>\xC1",
        "<html><head>" + std::string(40000, ' ') + "<meta charset=\"windows-1251\">\xC1",
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.substr(0, 80));
        const std::string decoded = decodeToUtf8(page, "");
        // Read as windows-1252 instead: \xC1 is "Á", not Cyrillic "Б".
        EXPECT_TRUE(decoded.ends_with("\xC3\x81")) << decoded.substr(decoded.size() - 4);
    }
    // The head does not end at other elements.
    EXPECT_TRUE(decodeToUtf8("<title>x</title><meta charset=\"windows-1251\">\xC1", "")
                    .ends_with("\xD0\x91"));
}

TEST(DecodeToUtf8, UtfEightBytesAreNotReadAsTheStaleSetTheirPageNames) {
    // Re-saved as UTF-8 with the old declaration left in: no GBK or
    // windows-1252 text passes for valid UTF-8 with these in it.
    const std::string page = "<meta charset=\"gb2312\"><p>\xE4\xB8\xAD\xE6\x96\x87 " + kCafe;
    EXPECT_EQ(decodeToUtf8(page, ""), page);
    // The header, though, is believed.
    EXPECT_EQ(decodeToUtf8("\xC3\xA9", "text/html; charset=iso-8859-1"), "\xC3\x83\xC2\xA9");
}

TEST(ValidUtf8, ReplacesEachBrokenSequenceAndKeepsTheRest) {
    const std::string r(kReplacement);
    struct Utf8Case {
        std::string bytes;
        std::string expected;
    };
    const Utf8Case cases[] = {
        {"", ""},
        {"plain \x7F", "plain \x7F"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
        {"a\x80"
         "b",
         "a" + r + "b"},
        {"\xE0\x80\x80", r + r + r},  // overlong
        {"\xEF\xBF", r},
        {"\xC3"
         "A",
         r + "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(validUtf8(c.bytes), c.expected);
        EXPECT_EQ(isValidUtf8(c.bytes), c.bytes == c.expected);
    }
}

}  // namespace
}  // namespace bm
