// "/auto" where a display is: the window, minimized, that can be closed in
// the middle of the cycle; and the runs that make no window (--headless, or
// no display), which load no display plugin and say nothing on standard
// error. Each test has an Xvfb and openbox of its own; the site holds its
// second article back, so the cycle stays in its document phase.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_desktop.h"
#include "support/held_news_site.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "xvfb_server.h"

namespace bm::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// What the process has mapped: its libraries and Qt's plugins.
std::string mappedFiles(long long pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    return std::string(std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>());
}

bool contains(const std::vector<long>& items, unsigned long value) {
    return std::find(items.begin(), items.end(), static_cast<long>(value)) != items.end();
}

// What the window manager says of a program's window.
struct ManagedWindow {
    unsigned long id = 0;
    std::string title;
    bool hidden = false;  // _NET_WM_STATE_HIDDEN
    bool iconic = false;  // WM_STATE IconicState
};

class UnattendedWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WindowManager::available()) GTEST_SKIP() << "openbox is not installed";
        // openbox takes its display from the environment.
        ::setenv("DISPLAY", server.display().c_str(), 1);
        manager = std::make_unique<WindowManager>(server.display());
    }

    // A data folder with the site queued; the book goes through a converter
    // that only leaves a mark, or is an EPUB.
    void writeHome(const HeldNewsSite& site, bool epub) {
        site.writeCatalogue(home.path(), "Harbour");
        writeFile(converter(), "#!/bin/sh\ntouch '" + converterMark() + "'\n");
        ::chmod(converter().c_str(), 0755);
        const std::string name = epub ? "news.epub" : "news.pkg";
        // Stored: "Close after cycle" cleared, "Show error dialogs" ticked;
        // the unattended run does otherwise.
        storedOptions = crlf({"DD.MM.YYYY", " 1 ", " 1 ", " 0 ", " 1 ", " 0 ", "", books.file(name),
                              epub ? "" : converter(), books.path() + "/", name});
        writeFile(home.file("options.dat"), storedOptions);
        writeFile(home.file("brindlemark.ini"), "[Harvest]\nHistory=false\n");
    }

    std::string converter() const { return tools.file("converter.sh"); }
    std::string converterMark() const { return tools.file("converter-started"); }

    // The windows openbox manages for the process.
    std::vector<ManagedWindow> windowsOf(long long pid) {
        X11Connection x(server.display());
        std::vector<ManagedWindow> found;
        for (long client : x.longs(x.root(), x.atom("_NET_CLIENT_LIST"))) {
            const auto id = static_cast<unsigned long>(client);
            if (x.cardinal(id, x.atom("_NET_WM_PID")) != pid) continue;
            ManagedWindow window;
            window.id = id;
            window.title = x.bytes(id, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING")).value_or("");
            window.hidden =
                contains(x.longs(id, x.atom("_NET_WM_STATE")), x.atom("_NET_WM_STATE_HIDDEN"));
            const std::vector<long> wmState = x.longs(id, x.atom("WM_STATE"));
            constexpr long kIconicState = 3;
            window.iconic = !wmState.empty() && wmState.front() == kIconicState;
            found.push_back(window);
        }
        return found;
    }

    // Waits (bounded) until the process has one managed window that is
    // minimized and has its caption.
    std::optional<ManagedWindow> minimizedWindowOf(long long pid, const std::string& caption) {
        std::vector<ManagedWindow> windows;
        const auto end = Clock::now() + kProgramPatience;
        while (Clock::now() < end) {
            windows = windowsOf(pid);
            if (windows.size() == 1 && (windows[0].hidden || windows[0].iconic) &&
                windows[0].title == caption)
                return windows[0];
            std::this_thread::sleep_for(50ms);
        }
        for (const ManagedWindow& window : windows)
            ADD_FAILURE() << "window \"" << window.title << "\" hidden " << window.hidden
                          << " iconic " << window.iconic;
        return std::nullopt;
    }

    XvfbServer server;
    std::unique_ptr<WindowManager> manager;
    std::string storedOptions;
    TempFolder home;
    TempFolder books;
    TempFolder tools;
};

TEST_F(UnattendedWindowTest, OnADisplayTheRunIsAMinimizedWindowAndClosingItEndsTheRun) {
    HeldNewsSite site(HeldNewsSite::Held::SecondArticle);
    writeHome(site, false);
    ProgramProcess run(BM_PROGRAM_PATH, {"/auto"}, home.path(), server.display());
    ASSERT_TRUE(site.secondAsked());
    const std::optional<ManagedWindow> window =
        minimizedWindowOf(run.pid(), std::string("ZARN ") + BM_VERSION_TEXT);
    ASSERT_TRUE(window);
    // The window is Qt's on the X display; the check of the runs without one
    // below looks for this.
    EXPECT_NE(mappedFiles(run.pid()).find("libqxcb"), std::string::npos);
    EXPECT_TRUE(fileExists(home.file("temp.dat")));

    X11Desktop desktop(server.display());
    const auto asked = Clock::now();
    ASSERT_TRUE(desktop.requestClose(window->id));
    const ProgramRun ended = run.wait(std::chrono::milliseconds(kProgramPatience).count());
    const auto took = Clock::now() - asked;
    EXPECT_TRUE(ended.finished);
    EXPECT_FALSE(ended.crashed);
    EXPECT_EQ(ended.status, 1) << ended.out << ended.err;
    EXPECT_LT(took, 2s);
    EXPECT_FALSE(fileExists(home.file("temp.dat")));
    EXPECT_FALSE(fileExists(home.file("cycle.lock")));
    EXPECT_FALSE(fileExists(converterMark())) << "the converter was started";
    EXPECT_TRUE(books.names().empty());
    // The run's choices were not stored.
    EXPECT_EQ(readFile(home.file("options.dat")), storedOptions);
}

TEST_F(UnattendedWindowTest, WithoutTheWindowNoDisplayPluginIsLoadedAndNothingGoesToStandardError) {
    const struct {
        const char* name;
        bool headless;
        bool display;
        bool epub;
    } cases[] = {
        {"--headless on a display, through the converter", true, true, false},
        {"--headless without a display", true, false, true},
        {"no display", false, false, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        HeldNewsSite site(HeldNewsSite::Held::SecondArticle);
        writeHome(site, each.epub);
        QStringList arguments{QStringLiteral("/auto")};
        if (each.headless) arguments << QStringLiteral("--headless");
        ProgramProcess run(BM_PROGRAM_PATH, arguments, home.path(),
                           each.display ? server.display() : std::string());
        ASSERT_TRUE(site.secondAsked());
        const std::string mapped = mappedFiles(run.pid());
        ASSERT_NE(mapped.find("libQt6Core"), std::string::npos);
        EXPECT_EQ(mapped.find("libqxcb"), std::string::npos);
        EXPECT_EQ(mapped.find("libqwayland"), std::string::npos);
        EXPECT_EQ(mapped.find("libQt6Widgets"), std::string::npos);
        EXPECT_TRUE(windowsOf(run.pid()).empty());

        run.signal(SIGTERM);
        const ProgramRun ended = run.wait(std::chrono::milliseconds(kProgramPatience).count());
        EXPECT_TRUE(ended.finished);
        EXPECT_EQ(ended.status, 1) << ended.out;
        EXPECT_EQ(ended.err, "");
        EXPECT_FALSE(fileExists(home.file("temp.dat")));
        EXPECT_FALSE(fileExists(converterMark()));
    }
}

}  // namespace
}  // namespace bm::test
