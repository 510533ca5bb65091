#pragma once

#include <string>

#include "desktop.h"

namespace bm {

// Closes every top-level window whose title contains a text.
class WindowCloser {
public:
    explicit WindowCloser(Desktop& desktop) : m_desktop(desktop) {}

    // Stores text in windowTitle and has every top-level window examined by
    // closeMatchingWindow.
    void closeWindows(const std::string& text);

    // The enumeration's callback: asks the window to close when its title
    // (at most 255 characters of it) contains windowTitle, letter case
    // counting. parameter plays no part. Returns 1, to go on, in every case.
    int closeMatchingWindow(WindowId window, long parameter);

    const std::string& windowTitle() const { return m_windowTitle; }

    static constexpr std::size_t kTitleLimit = 255;

private:
    Desktop& m_desktop;
    std::string m_windowTitle;
};

// The first limit characters (UTF-8 code points) of text.
std::string firstCharacters(const std::string& text, std::size_t limit);

}  // namespace bm
