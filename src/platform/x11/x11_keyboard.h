#pragma once

#include <string>
#include <vector>

#include "x11_connection.h"

namespace bm {

// Types keys and texts through the XTest extension into whatever window has
// the focus. Characters the keymap lacks are bound to spare keycodes for the
// time they are typed.
class X11Keyboard {
public:
    explicit X11Keyboard(X11Connection& connection);

    // A key by its keysym (Tab, Return).
    void typeKey(unsigned long keysym);
    // Every character as itself; throws Failure, before typing anything, for
    // characters that cannot be typed.
    void typeText(const std::string& utf8);

    // The keysym that stands for a Unicode character.
    static unsigned long keysymOf(char32_t character);

private:
    struct Stroke {
        unsigned int keycode;
        bool shift;
    };

    void loadKeymap();
    bool findKey(unsigned long keysym, Stroke& stroke) const;
    void typeStrokes(const std::vector<Stroke>& strokes);
    void bindSpare(const std::vector<std::pair<unsigned int, unsigned long>>& bindings);
    void restoreSpare(const std::vector<std::pair<unsigned int, unsigned long>>& bindings);

    X11Connection& m_connection;
    int m_minKeycode = 0;
    int m_perKeycode = 0;
    std::vector<unsigned long> m_keymap;
    std::vector<unsigned int> m_spare;
    unsigned int m_shiftKeycode = 0;
};

// The code points of a UTF-8 text; a byte that starts no valid sequence
// stands for itself (Latin-1).
std::u32string decodeUtf8(const std::string& text);

}  // namespace bm
