#pragma once

#include <chrono>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace bm::test {

// The test's own X connection, to make windows of "other programs" and see
// what reaches them.
class TestClient {
public:
    explicit TestClient(const std::string& display);
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;
    ~TestClient();

    struct WindowTraits {
        std::string title;  // WM_NAME (Latin-1) and _NET_WM_NAME (UTF-8)
        long process = 0;   // _NET_WM_PID, none when 0
        bool takesClose = true;
        bool mapped = true;
        bool utf8Title = true;  // false: WM_NAME only
    };
    unsigned long createWindow(const WindowTraits& traits);
    void destroyWindow(unsigned long window);
    void focus(unsigned long window);

    bool waitViewable(unsigned long window, std::chrono::milliseconds limit);
    // Waits until a window manager has taken over a window of the test's.
    bool waitForWindowManager(std::chrono::milliseconds limit);
    // Whether a window manager has put the window into a frame.
    bool isFramed(unsigned long window);

    // The windows that were sent WM_DELETE_WINDOW since the last call.
    std::vector<unsigned long> deleteRequests();
    // Key presses that reached the window since the last call.
    int keyPresses(unsigned long window);

private:
    void drain();

    Display* m_display = nullptr;
    std::vector<unsigned long> m_deleteRequests;
    std::vector<unsigned long> m_keyPresses;
};

}  // namespace bm::test
