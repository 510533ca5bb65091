/*
 * Tests WindowCloser over the fake desktop. closeWindows visits the windows and asks each one
 * whose title holds the text, in the same case, to close, then keeps the text as windowTitle. Only
 * the first 255 characters of a title are searched, counted in UTF-8 characters rather than bytes.
 * firstCharacters, which does that cutting, is checked on its own at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/window_closer.h"
#include "support/fake_desktop.h"

namespace bm::test {
namespace {

using Items = std::vector<std::string>;

TEST(WindowCloser, ClosesEveryWindowWhoseTitleHoldsTheTextInItsCase) {
    FakeDesktop desktop;
    // Matching is by case-sensitive substring. The uppercase title, the title ending in "2" and
    // the empty title stay open, while a longer title that holds the text is closed.
    desktop.windows = {{"Paperback for Windows 2.0"},
                       {"PAPERBACK FOR WINDOWS 2.0"},
                       {"Editor - notes on Paperback for Windows 2.0.txt"},
                       {"Paperback for Windows 2"},
                       {""},
                       {"Paperback for Windows 2.0 (second copy)"}};
    WindowCloser closer(desktop);
    closer.closeWindows("Paperback for Windows 2.0");
    EXPECT_EQ(desktop.events, (Items{"close Paperback for Windows 2.0",
                                     "close Editor - notes on Paperback for Windows 2.0.txt",
                                     "close Paperback for Windows 2.0 (second copy)"}));
    EXPECT_EQ(closer.windowTitle(), "Paperback for Windows 2.0");
}

TEST(WindowCloser, LooksAtTheFirst255CharactersOfATitleOnly) {
    const std::string text = "Paperback for Windows 2.0";
    FakeDesktop desktop;
    // Counted in characters: the two-byte letters must not shorten the limit.
    const std::string within = std::string(255 - text.size(), 'x') + text;
    const std::string across = std::string(256 - text.size(), 'x') + text;
    std::string wide;
    // The 230 two-byte letters fill 460 bytes but only 230 characters, so wide + text is 255
    // characters and is closed. One more "x" pushes it to 256.
    for (std::size_t i = 0; i < 255 - text.size(); ++i) wide += "\xc3\xa9";
    desktop.windows = {{within}, {across}, {wide + text}, {wide + "x" + text}};
    WindowCloser closer(desktop);
    closer.closeWindows(text);
    EXPECT_EQ(desktop.events, (Items{"close " + within, "close " + wide + text}));
}

TEST(WindowCloser, TheCallbackGoesOnInEveryCase) {
    FakeDesktop desktop;
    desktop.windows = {
        {"Paperback for Windows 2.0"}, {"other"}, {"Paperback for Windows 2.0", false}};
    WindowCloser closer(desktop);
    closer.closeWindows("Paperback for Windows 2.0");
    for (WindowId window = 0; window < desktop.windows.size(); ++window)
        EXPECT_EQ(closer.closeMatchingWindow(window, 0), 1);
}

TEST(FirstCharacters, CutsAtCharacterBoundaries) {
    EXPECT_EQ(firstCharacters("abc", 2), "ab");
    EXPECT_EQ(firstCharacters("abc", 3), "abc");
    // A count of 1 keeps the whole first multi-byte sequence: two bytes here and three in the next
    // case, never a single byte.
    EXPECT_EQ(firstCharacters("\xc3\xa9\xc3\xbc", 1), "\xc3\xa9");
    EXPECT_EQ(firstCharacters("\xe2\x82\xac"
                              "a",
                              1),
              "\xe2\x82\xac");
    // Empty input with a count of 0 gives an empty string.
    EXPECT_EQ(firstCharacters("", 0), "");
}

}  // namespace
}  // namespace bm::test
