/*
 * Checks the failure descriptions X11Desktop gives. With DISPLAY unset, every listed step fails
 * with the same text, and an unreachable display is named in quotes. Starting fails for a missing
 * path, a folder, a non-executable file or an empty path, while awkward arguments reach a started
 * script unchanged.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <thread>

#include "platform/x11/x11_desktop.h"
#include "support/temp_folder.h"
#include "text/failure.h"
#include "x11_fixture.h"

namespace bm::test {
namespace {

// Runs step and returns the description of the Failure it throws, or the marker text when nothing
// is thrown; any other exception passes through.
template <class Step>
std::string failureOf(Step step) {
    try {
        step();
    } catch (const Failure& failure) {
        return failure.description();
    }
    return "(no failure)";
}

// A plain TEST rather than X11Test, whose constructor would set DISPLAY to its own server.
TEST(DesktopWithoutDisplay, EveryStepFailsWithAClearDescription) {
    ::unsetenv("DISPLAY");
    X11Desktop desktop;
    const std::string noDisplay = "No X display: the DISPLAY variable is not set";
    EXPECT_EQ(failureOf([&] { desktop.startProgram({"/bin/true"}); }), noDisplay);
    EXPECT_EQ(failureOf([&] { desktop.activateProcessWindow(1); }), noDisplay);
    EXPECT_EQ(failureOf([&] { desktop.closeProcessWindows(1); }), noDisplay);
    EXPECT_EQ(failureOf([&] { desktop.typeItem(1, "x"); }), noDisplay);
    EXPECT_EQ(failureOf([&] { desktop.enumerateWindows([](WindowId) { return true; }); }),
              noDisplay);
    EXPECT_EQ(failureOf([&] { desktop.windowTitle(1); }), noDisplay);
    EXPECT_EQ(failureOf([&] { desktop.requestClose(1); }), noDisplay);
}

TEST(DesktopWithoutDisplay, AnUnreachableDisplayIsNamed) {
    X11Desktop desktop("/nonexistent/socket:0");
    EXPECT_EQ(failureOf([&] { desktop.typeItem(1, "x"); }),
              "Cannot open the X display \"/nonexistent/socket:0\"");
}

class StartTest : public X11Test {};

TEST_F(StartTest, APathThatCannotBeStartedFailsTheStep) {
    writeFile(folder.file("plain.txt"), "not a program");
    ::chmod(folder.file("plain.txt").c_str(), 0644);
    // One missing path, a directory, a non-executable file and the empty string; only that each
    // throws some failure is checked.
    for (const std::string& path :
         {folder.file("absent"), folder.path(), folder.file("plain.txt"), std::string()}) {
        const std::string description = failureOf([&] { desktop.startProgram({path, "x"}); });
        EXPECT_NE(description, "(no failure)") << path;
    }
    // For a missing path, the text names the path in quotes, followed by the system's error text.
    EXPECT_EQ(failureOf([&] { desktop.startProgram({folder.file("absent")}); }),
              "Cannot start \"" + folder.file("absent") + "\": No such file or directory");
}

TEST_F(StartTest, ArgumentsReachTheProgramAsTheyAre) {
    // The name holds spaces, a semicolon, a command substitution and both quote kinds; if a shell
    // ever parsed it, touch would create a file named no.
    const std::string odd = folder.file("a b; $(touch no) 'q' \"d\".dat");
    writeFile(odd, "");
    const std::string script = folder.file("echo.sh");
    // The script prints each argument on its own line, so the empty third argument shows as an
    // empty line.
    writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + folder.file("args") + "'\n");
    ::chmod(script.c_str(), 0755);
    started.push_back(desktop.startProgram({script, odd, ""}));
    ASSERT_TRUE(waitForFile(folder.file("args"), std::chrono::seconds(10)));
    // Written by the time the file is closed; give the shell a moment to finish writing.
    for (int i = 0; i < 100 && readFile(folder.file("args")).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(readFile(folder.file("args")), odd + "\n\n");
    EXPECT_FALSE(fileExists(folder.file("no")));
}

}  // namespace
}  // namespace bm::test
