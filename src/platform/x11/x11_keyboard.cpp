#include "x11_keyboard.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "text/failure.h"

namespace bm {

namespace {

// A client reloads its keymap when it handles the mapping notification; it
// must have done so before the key arrives, and must not see the restored map
// before it has read the key. There is no way to ask, so give it time.
constexpr auto kKeymapSettle = std::chrono::milliseconds(150);

constexpr unsigned long kUnicodeKeysym = 0x01000000;

std::string codePointText(char32_t character) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(character));
    return buffer;
}

}  // namespace

std::u32string decodeUtf8(const std::string& text) {
    std::u32string result;
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t value = 0;
        char32_t smallest = 0;
        if (lead < 0x80) {
            length = 1, value = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, value = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, value = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, value = lead & 0x07, smallest = 0x10000;
        }
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are not characters.
        valid =
            valid && value >= smallest && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
        if (valid) {
            result += value;
            i += length;
        } else {
            result += static_cast<char32_t>(lead);
            ++i;
        }
    }
    return result;
}

X11Keyboard::X11Keyboard(X11Connection& connection) : m_connection(connection) {
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(m_connection.display(), &event, &error, &major, &minor))
        throw Failure(failure::kDesktop, "The X server has no XTEST extension to type with");
}

unsigned long X11Keyboard::keysymOf(char32_t character) {
    if (character == U'\t') return XK_Tab;
    if (character == U'\n' || character == U'\r') return XK_Return;
    if (character < 0x20 || (character >= 0x7F && character < 0xA0))
        throw Failure(failure::kInvalidArgument,
                      "Cannot type the control character " + codePointText(character));
    // Latin-1 keysyms equal their code points; the rest have Unicode keysyms.
    return character <= 0xFF ? character : kUnicodeKeysym | character;
}

void X11Keyboard::loadKeymap() {
    Display* display = m_connection.display();
    int minKeycode = 0;
    int maxKeycode = 0;
    XDisplayKeycodes(display, &minKeycode, &maxKeycode);
    int perKeycode = 0;
    KeySym* map =
        XGetKeyboardMapping(display, minKeycode, maxKeycode - minKeycode + 1, &perKeycode);
    if (!map) throw Failure(failure::kDesktop, "Cannot read the keyboard mapping");
    m_minKeycode = minKeycode;
    m_perKeycode = perKeycode;
    m_keymap.assign(map, map + (maxKeycode - minKeycode + 1) * perKeycode);
    XFree(map);
    m_spare.clear();
    m_shiftKeycode = 0;
    // From the top, where keyboards rarely have keys.
    for (int keycode = maxKeycode; keycode >= minKeycode; --keycode) {
        const auto first = m_keymap.begin() + (keycode - minKeycode) * perKeycode;
        if (std::all_of(first, first + perKeycode, [](unsigned long s) { return s == NoSymbol; }))
            m_spare.push_back(keycode);
        else if (first[0] == XK_Shift_L || (first[0] == XK_Shift_R && !m_shiftKeycode))
            m_shiftKeycode = keycode;
    }
}

// Only the first two levels of the first group: plain and with Shift.
bool X11Keyboard::findKey(unsigned long keysym, Stroke& stroke) const {
    const int levels = std::min(m_perKeycode, 2);
    for (int level = 0; level < levels; ++level) {
        if (level == 1 && !m_shiftKeycode) break;
        for (std::size_t index = level; index < m_keymap.size(); index += m_perKeycode) {
            if (m_keymap[index] == keysym) {
                stroke = {static_cast<unsigned int>(m_minKeycode + index / m_perKeycode),
                          level == 1};
                return true;
            }
        }
    }
    return false;
}

void X11Keyboard::typeKey(unsigned long keysym) {
    loadKeymap();
    Stroke stroke{};
    if (!findKey(keysym, stroke))
        throw Failure(failure::kDesktop,
                      "The keyboard has no key for keysym " + std::to_string(keysym));
    typeStrokes({stroke});
}

void X11Keyboard::typeText(const std::string& utf8) {
    std::vector<unsigned long> keysyms;
    for (char32_t character : decodeUtf8(utf8)) keysyms.push_back(keysymOf(character));
    loadKeymap();

    std::vector<Stroke> strokes;
    std::vector<std::pair<unsigned int, unsigned long>> bindings;
    std::map<unsigned long, unsigned int> bound;
    auto flush = [&] {
        if (!bindings.empty()) bindSpare(bindings);
        typeStrokes(strokes);
        if (!bindings.empty()) restoreSpare(bindings);
        strokes.clear();
        bindings.clear();
        bound.clear();
    };
    for (unsigned long keysym : keysyms) {
        Stroke stroke{};
        if (findKey(keysym, stroke)) {
            strokes.push_back(stroke);
            continue;
        }
        auto found = bound.find(keysym);
        if (found == bound.end()) {
            if (m_spare.empty()) throw Failure(failure::kDesktop, "The keyboard has no spare key");
            if (bindings.size() == m_spare.size()) flush();
            const unsigned int keycode = m_spare[bindings.size()];
            bindings.emplace_back(keycode, keysym);
            found = bound.emplace(keysym, keycode).first;
        }
        strokes.push_back({found->second, false});
    }
    flush();
}

void X11Keyboard::typeStrokes(const std::vector<Stroke>& strokes) {
    Display* display = m_connection.display();
    for (const Stroke& stroke : strokes) {
        if (stroke.shift) XTestFakeKeyEvent(display, m_shiftKeycode, True, CurrentTime);
        XTestFakeKeyEvent(display, stroke.keycode, True, CurrentTime);
        XTestFakeKeyEvent(display, stroke.keycode, False, CurrentTime);
        if (stroke.shift) XTestFakeKeyEvent(display, m_shiftKeycode, False, CurrentTime);
    }
    m_connection.sync();
}

void X11Keyboard::bindSpare(const std::vector<std::pair<unsigned int, unsigned long>>& bindings) {
    for (const auto& [keycode, keysym] : bindings) {
        // The same symbol on both levels: a single cased letter would be
        // read as its lower case without Shift.
        KeySym symbols[] = {keysym, keysym};
        XChangeKeyboardMapping(m_connection.display(), keycode, 2, symbols, 1);
    }
    m_connection.sync();
    std::this_thread::sleep_for(kKeymapSettle);
}

void X11Keyboard::restoreSpare(
    const std::vector<std::pair<unsigned int, unsigned long>>& bindings) {
    std::this_thread::sleep_for(kKeymapSettle);
    for (const auto& binding : bindings) {
        KeySym symbols[] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(m_connection.display(), binding.first, 2, symbols, 1);
    }
    m_connection.sync();
}

}  // namespace bm
