#include "x11_connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "text/failure.h"

namespace bm {

namespace {

// The error handler is global to Xlib; it ignores errors on our own
// connections and passes the others on to whoever was installed before.
std::vector<Display*>& ownDisplays() {
    static std::vector<Display*> displays;
    return displays;
}

XErrorHandler& previousHandler() {
    static XErrorHandler handler = nullptr;
    return handler;
}

int ignoreOwnErrors(Display* display, XErrorEvent* event) {
    const auto& own = ownDisplays();
    if (std::find(own.begin(), own.end(), display) != own.end()) return 0;
    return previousHandler() ? previousHandler()(display, event) : 0;
}

void registerDisplay(Display* display) {
    static const bool installed = [] {
        previousHandler() = XSetErrorHandler(&ignoreOwnErrors);
        return true;
    }();
    (void)installed;
    ownDisplays().push_back(display);
}

void unregisterDisplay(Display* display) {
    std::erase(ownDisplays(), display);
}

// Frees what Xlib returned when the reader goes out of scope.
struct PropertyReply {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned char* data = nullptr;
    ~PropertyReply() {
        if (data) XFree(data);
    }
    // 64K items is far more than any title or list we read.
    bool read(Display* display, XWindow window, XAtom property, XAtom wanted, long length = 65536) {
        unsigned long after = 0;
        return XGetWindowProperty(display, window, property, 0, length, False, wanted, &type,
                                  &format, &items, &after, &data) == Success &&
               type != None && (data != nullptr || length == 0);
    }
};

}  // namespace

X11Connection::X11Connection(std::string displayName) : m_displayName(std::move(displayName)) {}

X11Connection::~X11Connection() {
    if (!m_display) return;
    XCloseDisplay(m_display);
    unregisterDisplay(m_display);
}

Display* X11Connection::display() {
    if (m_display) return m_display;
    std::string name = m_displayName;
    if (name.empty()) {
        const char* variable = std::getenv("DISPLAY");
        if (!variable || !*variable)
            throw Failure(failure::kDesktop, "No X display: the DISPLAY variable is not set");
        name = variable;
    }
    Display* display = XOpenDisplay(name.c_str());
    if (!display) throw Failure(failure::kDesktop, "Cannot open the X display \"" + name + "\"");
    registerDisplay(display);
    m_display = display;
    return m_display;
}

XWindow X11Connection::root() {
    return DefaultRootWindow(display());
}

XAtom X11Connection::atom(const char* name) {
    auto found = m_atoms.find(name);
    if (found != m_atoms.end()) return found->second;
    const XAtom value = XInternAtom(display(), name, False);
    m_atoms.emplace(name, value);
    return value;
}

std::vector<long> X11Connection::longs(XWindow window, XAtom property) {
    PropertyReply reply;
    if (!reply.read(display(), window, property, AnyPropertyType) || reply.format != 32) return {};
    // Xlib hands 32-bit items over as longs.
    const long* items = reinterpret_cast<const long*>(reply.data);
    return std::vector<long>(items, items + reply.items);
}

std::optional<long> X11Connection::cardinal(XWindow window, XAtom property) {
    const std::vector<long> items = longs(window, property);
    if (items.empty()) return std::nullopt;
    return items.front();
}

std::optional<std::string> X11Connection::bytes(XWindow window, XAtom property, XAtom type) {
    PropertyReply reply;
    if (!reply.read(display(), window, property, type) || reply.format != 8 || reply.type != type)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(reply.data), reply.items);
}

bool X11Connection::hasProperty(XWindow window, XAtom property) {
    PropertyReply reply;
    return reply.read(display(), window, property, AnyPropertyType, 0);
}

void X11Connection::sync() {
    XSync(display(), False);
}

}  // namespace bm
