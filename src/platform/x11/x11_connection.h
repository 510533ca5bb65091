#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace bm {

// Xlib's XID types, without pulling Xlib's macros into every includer.
using XWindow = unsigned long;
using XAtom = unsigned long;

// The connection to the X server, opened on first use and kept. Requests on
// it never end the program: windows of other programs vanish at any moment,
// and the errors that causes are counted instead of being fatal.
class X11Connection {
public:
    // An empty name means $DISPLAY.
    explicit X11Connection(std::string displayName);
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;
    ~X11Connection();

    // Throws Failure when there is no display to connect to.
    Display* display();
    XWindow root();
    XAtom atom(const char* name);

    // The items of a 32-bit property (empty when absent or the window is gone).
    std::vector<long> longs(XWindow window, XAtom property);
    std::optional<long> cardinal(XWindow window, XAtom property);
    // The bytes of an 8-bit property of the given type.
    std::optional<std::string> bytes(XWindow window, XAtom property, XAtom type);
    bool hasProperty(XWindow window, XAtom property);

    // Waits until the server has handled every request sent so far.
    void sync();

private:
    std::string m_displayName;
    Display* m_display = nullptr;
    std::map<std::string, XAtom> m_atoms;
};

}  // namespace bm
