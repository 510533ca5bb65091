/*
 * Implements a plain Xlib client that the tests use as another program on the server. It creates
 * windows with chosen titles, pid and protocols, moves focus, and waits for mapping or a window
 * manager. It also collects close requests and key presses from its event queue. Events are read
 * only in drain, which deleteRequests and keyPresses call first, so both reflect all the server
 * had sent up to that call.
 */
#include "x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace bm::test {

namespace {

using Clock = std::chrono::steady_clock;

// Folds each two-byte UTF-8 sequence into one byte and copies all other bytes as they are: lead
// 0xC2 with follow 0xB0 gives (0x02 << 6) | 0x30 = 0xB0. Longer sequences pass through unchanged,
// and a lead byte at the very end is copied alone.
std::string utf8ToLatin1(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            result += static_cast<char>(((c & 0x1F) << 6) | (text[++i] & 0x3F));
        } else {
            result += static_cast<char>(c);
        }
    }
    return result;
}

}  // namespace

TestClient::TestClient(const std::string& display) {
    m_display = XOpenDisplay(display.c_str());
    // Throws when the display cannot be opened, so later members may assume a connection.
    if (!m_display) throw std::runtime_error("cannot open display " + display);
}

TestClient::~TestClient() {
    XCloseDisplay(m_display);
}

unsigned long TestClient::createWindow(const WindowTraits& traits) {
    // A 200 by 100 white window at (10, 10) directly under the root.
    const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 10, 10, 200,
                                              100, 0, 0, 0xffffff);
    // KeyPressMask lets keyPresses count typing aimed at this window.
    XSelectInput(m_display, window, KeyPressMask | StructureNotifyMask);
    // WM_NAME is always set, as single-byte text; _NET_WM_NAME is set only with utf8Title, holding
    // the title bytes as given.
    const std::string latin1 = utf8ToLatin1(traits.title);
    XChangeProperty(m_display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()),
                    static_cast<int>(latin1.size()));
    if (traits.utf8Title) {
        XChangeProperty(m_display, window, XInternAtom(m_display, "_NET_WM_NAME", False),
                        XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(traits.title.data()),
                        static_cast<int>(traits.title.size()));
    }
    XClassHint hint{const_cast<char*>("testclient"), const_cast<char*>("TestClient")};
    XSetClassHint(m_display, window, &hint);
    // A process of 0 leaves _NET_WM_PID unset.
    if (traits.process) {
        const long process = traits.process;
        // Xlib takes format-32 property data as longs, hence the long copy.
        XChangeProperty(m_display, window, XInternAtom(m_display, "_NET_WM_PID", False),
                        XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&process), 1);
    }
    Atom protocols[] = {XInternAtom(m_display, "WM_TAKE_FOCUS", False),
                        XInternAtom(m_display, "WM_DELETE_WINDOW", False)};
    // With takesClose false, a count of 1 keeps only WM_TAKE_FOCUS, dropping WM_DELETE_WINDOW from
    // the list.
    XSetWMProtocols(m_display, window, protocols, traits.takesClose ? 2 : 1);
    if (traits.mapped) XMapWindow(m_display, window);
    // XSync makes the window and its properties exist on the server before the caller uses the id.
    XSync(m_display, False);
    return window;
}

void TestClient::destroyWindow(unsigned long window) {
    XDestroyWindow(m_display, window);
    XSync(m_display, False);
}

void TestClient::focus(unsigned long window) {
    // RevertToParent hands the focus to the parent if this window goes away.
    XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    XSync(m_display, False);
}

bool TestClient::waitViewable(unsigned long window, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        XWindowAttributes attributes{};
        // A failed attribute query counts as not viewable yet; IsViewable also needs every
        // ancestor mapped.
        if (XGetWindowAttributes(m_display, window, &attributes) &&
            attributes.map_state == IsViewable)
            return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool TestClient::waitForWindowManager(std::chrono::milliseconds limit) {
    // The probe is mapped but takes no close request and carries no pid.
    const unsigned long probe = createWindow({"probe", 0, false});
    const Atom poke = XInternAtom(m_display, "BM_TEST_POKE", False);
    const auto deadline = Clock::now() + limit;
    bool framed = false;
    // A frame around the probe means a manager has taken it; the check is polled every 100 ms
    // until the limit.
    while (!(framed = isFramed(probe)) && Clock::now() < deadline) {
        // A fresh event makes a manager that is still starting look again.
        const long value = 1;
        XChangeProperty(m_display, probe, poke, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
        XSync(m_display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    destroyWindow(probe);
    return framed;
}

bool TestClient::isFramed(unsigned long window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, window, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    // A top-level window has the root as parent, so any other parent means it was reparented, as a
    // manager's frame does; a failed query counts as unframed.
    return parent != root;
}

void TestClient::drain() {
    XSync(m_display, False);
    const Atom protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
    while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        // Only WM_PROTOCOLS messages whose first data item is WM_DELETE_WINDOW count as close
        // requests; other events are discarded.
        if (event.type == ClientMessage && event.xclient.message_type == protocols &&
            static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow)
            m_deleteRequests.push_back(event.xclient.window);
        if (event.type == KeyPress) m_keyPresses.push_back(event.xkey.window);
    }
}

std::vector<unsigned long> TestClient::deleteRequests() {
    drain();
    std::vector<unsigned long> result;
    // swap hands back the collected requests and empties the list, so each request is reported
    // once.
    result.swap(m_deleteRequests);
    return result;
}

int TestClient::keyPresses(unsigned long window) {
    drain();
    const auto count = std::count(m_keyPresses.begin(), m_keyPresses.end(), window);
    // This window's counted presses are removed, so a later call counts only newer ones; presses
    // on other windows stay.
    std::erase(m_keyPresses, window);
    return static_cast<int>(count);
}

}  // namespace bm::test
