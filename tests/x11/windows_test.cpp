/*
 * Checks window discovery on the test's X server with a raw Xlib client. WindowCloser is expected
 * to send close requests to windows whose title holds the text in the same case and that accept
 * WM_DELETE_WINDOW. Titles are expected to come from _NET_WM_NAME or else WM_NAME. Windows
 * destroyed during an enumeration must neither stop it nor break the desktop's connection.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "converter/window_closer.h"
#include "x11_fixture.h"
#include "x_client.h"

namespace bm::test {
namespace {

using namespace std::chrono_literals;
using Windows = std::vector<unsigned long>;

const char* const kText = "Paperback for Windows 2.0";

// Sorted copies let the sets be compared whatever order the requests arrive in.
Windows sorted(Windows windows) {
    std::sort(windows.begin(), windows.end());
    return windows;
}

class WindowsTest : public X11Test {
protected:
    TestClient client{server.display()};
};

TEST_F(WindowsTest, CloseRequestsGoToWindowsWhoseTitleHoldsTheTextInItsCase) {
    const unsigned long converter = client.createWindow({"Paperback for Windows 2.0 (copy)", 4242});
    const unsigned long otherCase = client.createWindow({"PAPERBACK for windows 2.0", 4243});
    // After the pid, the traits are takesClose, mapped and utf8Title, as createWindow reads them;
    // this unmapped window is still expected to be asked to close.
    const unsigned long hidden =
        client.createWindow({"Hidden Paperback for Windows 2.0", 4244, true, false});
    const unsigned long noClose =
        client.createWindow({"Paperback for Windows 2.0 without close", 4245, false});
    const unsigned long latin1 =
        client.createWindow({"Caf\xc3\xa9 Paperback for Windows 2.0", 0, true, true, false});
    client.createWindow({"Terminal", 4246});
    WindowCloser(desktop).closeWindows(kText);
    EXPECT_EQ(sorted(client.deleteRequests()), sorted({converter, hidden, latin1}));
    (void)otherCase;
    (void)noClose;
}

TEST_F(WindowsTest, TitlesComeFromNetWmNameElseWmName) {
    const unsigned long utf8 = client.createWindow({"Zeitung \xce\xa9 \xc3\xbc", 1});
    const unsigned long latin1 = client.createWindow({"Caf\xc3\xa9", 1, true, true, false});
    EXPECT_EQ(desktop.windowTitle(utf8), "Zeitung \xce\xa9 \xc3\xbc");
    // The single-byte WM_NAME must come back as UTF-8 equal to the title the window was created
    // from.
    EXPECT_EQ(desktop.windowTitle(latin1), "Caf\xc3\xa9");
    Windows seen;
    desktop.enumerateWindows([&](WindowId window) {
        seen.push_back(window);
        return true;
    });
    EXPECT_NE(std::find(seen.begin(), seen.end(), utf8), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), latin1), seen.end());
}

TEST_F(WindowsTest, WindowsVanishingDuringTheEnumerationDoNotEndTheProgram) {
    Windows windows;
    for (int i = 0; i < 20; ++i)
        windows.push_back(
            client.createWindow({"Paperback for Windows 2.0 #" + std::to_string(i), 7}));
    int visited = 0;
    int titled = 0;
    desktop.enumerateWindows([&](WindowId window) {
        // On the first visit all twenty windows are destroyed, so later visits meet windows that
        // no longer exist.
        if (visited++ == 0) {
            for (unsigned long gone : windows) client.destroyWindow(gone);
        }
        if (!desktop.windowTitle(window).empty()) ++titled;
        desktop.requestClose(window);
        return true;
    });
    // The enumeration still visits at least the twenty created windows, and at most one has its
    // title read before the destruction.
    EXPECT_GE(visited, 20);
    EXPECT_LE(titled, 1);
    // The connection is still good.
    const unsigned long later = client.createWindow({"Paperback for Windows 2.0 later", 8});
    WindowCloser(desktop).closeWindows(kText);
    // Only the later window receives a request, so nothing sent toward the destroyed windows
    // arrived.
    EXPECT_EQ(client.deleteRequests(), Windows{later});
}

}  // namespace
}  // namespace bm::test
