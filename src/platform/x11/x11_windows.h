#pragma once

#include <string>
#include <vector>

#include "converter/desktop.h"
#include "x11_connection.h"

namespace bm {

// Reading the window tree: which windows belong to which program, their
// titles, the focus, and close requests.
class X11Windows {
public:
    explicit X11Windows(X11Connection& connection) : m_connection(connection) {}

    // The client window of every program at the top of the tree, mapped or
    // not, looked for below the window manager's frames.
    std::vector<XWindow> topLevelClients();

    // _NET_WM_PID of the window, 0 when it has none.
    ProcessId processOf(XWindow window);
    bool isViewable(XWindow window);
    // A viewable top-level window of the process, 0 when there is none.
    XWindow viewableWindowOf(ProcessId process);

    // _NET_WM_NAME, else WM_NAME, as UTF-8.
    std::string title(XWindow window);

    bool takesDeleteRequests(XWindow window);
    void sendDeleteRequest(XWindow window);

    // The process whose window has the keyboard focus; 0 when the focus is on
    // no program's window (None, PointerRoot, the root, a window without pid).
    ProcessId focusOwner();

    // Whether a window manager that takes _NET_ACTIVE_WINDOW requests runs.
    bool managerActivates();
    void requestActivation(XWindow window);
    void setFocusDirectly(XWindow window);

private:
    bool isProgramWindow(XWindow window);
    XWindow clientBelow(XWindow frame, int depth);
    std::vector<XWindow> children(XWindow window);
    XWindow parentOf(XWindow window);

    X11Connection& m_connection;
};

}  // namespace bm
