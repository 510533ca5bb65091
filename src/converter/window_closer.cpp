/*
 * Walks every top-level window once and asks each one whose title contains the stored text to
 * close. The enumeration never ends early.
 */
#include "window_closer.h"

namespace bm {

void WindowCloser::closeWindows(const std::string& text) {
    m_windowTitle = text;
    m_desktop.enumerateWindows(
        [this](WindowId window) { return closeMatchingWindow(window, 0) != 0; });
}

int WindowCloser::closeMatchingWindow(WindowId window, long /*parameter*/) {
    // Only the first 255 characters of a title are searched. An empty text is found in every
    // title.
    const std::string title = firstCharacters(m_desktop.windowTitle(window), kTitleLimit);
    if (title.find(m_windowTitle) != std::string::npos) m_desktop.requestClose(window);
    return 1;
}

std::string firstCharacters(const std::string& text, std::size_t limit) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A byte that does not continue a UTF-8 sequence starts a character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // A cut is made when the character after the limit starts. For example, with a limit
            // of 2, "aéb" gives "aé".
            if (characters == limit) return text.substr(0, i);
            ++characters;
        }
    }
    return text;
}

}  // namespace bm
