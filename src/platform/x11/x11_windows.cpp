/*
 * Finds each program's top-level client window by walking the X window tree down from the root,
 * past up to two levels of window-manager frames. It answers questions about those windows: the
 * owning process from _NET_WM_PID, whether the window is viewable, its title as UTF-8, and which
 * process holds the keyboard focus. It also asks clients to close through WM_DELETE_WINDOW. It
 * brings a window forward either with a _NET_ACTIVE_WINDOW request, whose manager managerActivates
 * checks for, or by raising and focusing it directly. All state sits in the shared X11Connection,
 * and each method that sends something syncs before returning.
 */
#include "x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace bm {

namespace {

// Window-manager frames nest the program's window at most this deep.
constexpr int kFrameDepth = 2;
// Source indication of an activation request: a pager, which EWMH window
// managers honour without focus-stealing checks.
constexpr long kSourcePager = 2;

// Atoms read as 32-bit property items come back as longs, so the atom is widened to long before
// comparing.
bool contains(const std::vector<long>& items, XAtom value) {
    return std::find(items.begin(), items.end(), static_cast<long>(value)) != items.end();
}

// A 32-bit client message about window whose first two items are first and
// the current time.
XEvent clientMessage(XWindow window, XAtom type, long first) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    // CurrentTime, which is zero, stands in the timestamp slot; format 32 above makes data.l the
    // items the receiver reads, and the value-initialised event leaves the rest zero.
    event.xclient.data.l[1] = CurrentTime;
    return event;
}

// Each Latin-1 byte is the same Unicode code point, and bytes from 0x80 become two UTF-8 bytes:
// 0xE9 gives 0xC0|(0xE9>>6) = 0xC3 and 0x80|(0xE9&0x3F) = 0xA9.
std::string latin1ToUtf8(const std::string& text) {
    std::string result;
    for (unsigned char c : text) {
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else {
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

}  // namespace

std::vector<XWindow> X11Windows::topLevelClients() {
    std::vector<XWindow> clients;
    for (XWindow child : children(m_connection.root())) {
        if (isProgramWindow(child)) {
            clients.push_back(child);
        } else if (XWindow client = clientBelow(child, kFrameDepth)) {
            clients.push_back(client);
        }
    }
    return clients;
}

// Toolkit helper windows and bare frames carry none of these.
bool X11Windows::isProgramWindow(XWindow window) {
    for (const char* name : {"WM_STATE", "WM_CLASS", "_NET_WM_PID", "WM_PROTOCOLS"}) {
        if (m_connection.hasProperty(window, m_connection.atom(name))) return true;
    }
    return false;
}

XWindow X11Windows::clientBelow(XWindow frame, int depth) {
    const std::vector<XWindow> inner = children(frame);
    // Every direct child is checked before any is descended into, so a nearer program window wins
    // over a deeper one. With depth 2 the search covers the frame's children and grandchildren; 0
    // means none was found.
    for (XWindow child : inner) {
        if (isProgramWindow(child)) return child;
    }
    if (depth <= 1) return 0;
    for (XWindow child : inner) {
        if (XWindow client = clientBelow(child, depth - 1)) return client;
    }
    return 0;
}

std::vector<XWindow> X11Windows::children(XWindow window) {
    Window root = 0;
    Window parent = 0;
    Window* list = nullptr;
    unsigned int count = 0;
    // A failed query yields no children. The list is copied before XFree and may be null when
    // there are none.
    if (!XQueryTree(m_connection.display(), window, &root, &parent, &list, &count)) return {};
    std::vector<XWindow> result(list, list + count);
    if (list) XFree(list);
    return result;
}

XWindow X11Windows::parentOf(XWindow window) {
    Window root = 0;
    Window parent = 0;
    Window* list = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_connection.display(), window, &root, &parent, &list, &count)) return 0;
    if (list) XFree(list);
    return parent;
}

ProcessId X11Windows::processOf(XWindow window) {
    // An absent pid reads as 0, the value that viewableWindowOf and focusOwner take for no
    // process.
    return m_connection.cardinal(window, m_connection.atom("_NET_WM_PID")).value_or(0);
}

bool X11Windows::isViewable(XWindow window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(m_connection.display(), window, &attributes) &&
           attributes.map_state == IsViewable;
}

XWindow X11Windows::viewableWindowOf(ProcessId process) {
    for (XWindow window : topLevelClients()) {
        if (processOf(window) == process && isViewable(window)) return window;
    }
    return 0;
}

std::string X11Windows::title(XWindow window) {
    // Tried in this order: _NET_WM_NAME as UTF8_STRING, WM_NAME as Latin-1 STRING, WM_NAME as
    // UTF8_STRING, then whatever Xlib can convert. The result is an empty string when none of them
    // gives text.
    if (auto name = m_connection.bytes(window, m_connection.atom("_NET_WM_NAME"),
                                       m_connection.atom("UTF8_STRING")))
        return *name;
    const XAtom wmName = XA_WM_NAME;
    if (auto name = m_connection.bytes(window, wmName, XA_STRING)) return latin1ToUtf8(*name);
    if (auto name = m_connection.bytes(window, wmName, m_connection.atom("UTF8_STRING")))
        return *name;
    // Compound text and other encodings: let Xlib convert.
    XTextProperty property{};
    if (!XGetWMName(m_connection.display(), window, &property) || !property.value) return {};
    std::string result;
    char** list = nullptr;
    int count = 0;
    // A positive return counts characters Xlib could not convert, so partial results are kept and
    // only negative returns are refused. Several list items are joined without a separator.
    if (Xutf8TextPropertyToTextList(m_connection.display(), &property, &list, &count) >= Success &&
        list) {
        for (int i = 0; i < count; ++i) result += list[i];
        XFreeStringList(list);
    }
    XFree(property.value);
    return result;
}

bool X11Windows::takesDeleteRequests(XWindow window) {
    return contains(m_connection.longs(window, m_connection.atom("WM_PROTOCOLS")),
                    m_connection.atom("WM_DELETE_WINDOW"));
}

void X11Windows::sendDeleteRequest(XWindow window) {
    // This is the ICCCM form: message type WM_PROTOCOLS, the protocol atom as the first item and a
    // timestamp second.
    XEvent event = clientMessage(window, m_connection.atom("WM_PROTOCOLS"),
                                 static_cast<long>(m_connection.atom("WM_DELETE_WINDOW")));
    // With an empty event mask, the event goes only to the client that created the window.
    XSendEvent(m_connection.display(), window, False, NoEventMask, &event);
    m_connection.sync();
}

ProcessId X11Windows::focusOwner() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_connection.display(), &focus, &revert);
    if (focus == None || focus == PointerRoot) return 0;
    // The focus may sit on a child of the program's window.
    const XWindow root = m_connection.root();
    // Climbs the ancestors until one carries a pid, stopping at the root or at 0 from a failed
    // query. For example, focus on an inner window without a pid reaches the pid of its top-level
    // parent.
    for (XWindow window = focus; window != 0 && window != root; window = parentOf(window)) {
        if (ProcessId process = processOf(window)) return process;
    }
    return 0;
}

bool X11Windows::managerActivates() {
    const XWindow root = m_connection.root();
    const XAtom check = m_connection.atom("_NET_SUPPORTING_WM_CHECK");
    // The root's check property names the manager's check window, and that window must name itself
    // under the same property.
    const auto manager = m_connection.cardinal(root, check);
    // A stale check window left by a manager that has gone does not point at itself.
    if (!manager || m_connection.cardinal(static_cast<XWindow>(*manager), check) != *manager)
        return false;
    return contains(m_connection.longs(root, m_connection.atom("_NET_SUPPORTED")),
                    m_connection.atom("_NET_ACTIVE_WINDOW"));
}

void X11Windows::requestActivation(XWindow window) {
    XEvent event = clientMessage(window, m_connection.atom("_NET_ACTIVE_WINDOW"), kSourcePager);
    // EWMH requests go to the root with both substructure masks so that the window manager
    // receives them; the event's window field names the target.
    XSendEvent(m_connection.display(), m_connection.root(), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    m_connection.sync();
}

void X11Windows::setFocusDirectly(XWindow window) {
    // The window is raised first so the focused window is also on top. RevertToParent hands focus
    // to the parent if the window becomes unviewable.
    XRaiseWindow(m_connection.display(), window);
    XSetInputFocus(m_connection.display(), window, RevertToParent, CurrentTime);
    m_connection.sync();
}

}  // namespace bm
