#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "converter/window_closer.h"
#include "text/failure.h"
#include "x11_fixture.h"
#include "x_client.h"

namespace bm::test {
namespace {

using namespace std::chrono_literals;

// Every printable ASCII character, then letters the keymap lacks.
std::string awkwardTitle() {
    // The loop covers space through tilde; incrementing past '~' ends it at 127.
    std::string title;
    for (char c = ' '; c <= '~'; ++c) title += c;
    return title + " \xc3\xa9\xc3\xbc\xc3\x9f\xce\xa9 caf\xc3\xa9 \xc3\x89t\xc3\xa9";
}

class TypingTest : public X11Test {
protected:
    // Starts the stand-in on a book source and gives its window the focus.
    ProcessId startConverter() {
        writeFile(folder.file("temp.dat"), "---\nFirst article\nSubject:First article\nBody\n");
        const ProcessId process =
            desktop.startProgram({standinScript(""), folder.file("temp.dat")});
        started.push_back(process);
        activate(process);
        return process;
    }

    void typeScript(ProcessId process, const std::string& title, const std::string& package) {
        // Three title fields are followed by the author with :ZARN and then A and the date as
        // separate items, which end up joined in the Notes line, and finally the package path. As
        // expectedPackage shows, {TAB} and {ENTER} act as keys, not text.
        for (const std::string& item :
             {title, std::string("{TAB}"), title, std::string("{TAB}"), title + ":ZARN",
              std::string("{TAB}"), std::string("A"), std::string("Created on 03-05-2001"),
              std::string("{TAB}"), std::string("{ENTER}"), package, std::string("{ENTER}")})
            desktop.typeItem(process, item);
    }

    // Types the script and expects the package the stand-in writes from it.
    void expectPackageFromScript(ProcessId process, const std::string& title,
                                 const std::string& package) {
        typeScript(process, title, package);
        ASSERT_TRUE(waitForFile(package, 20s)) << readFile(logPath());
        EXPECT_EQ(readFile(package), expectedPackage(title));
    }

    // The header lines are followed by a blank line and the unchanged book source.
    std::string expectedPackage(const std::string& title) const {
        return "Title: " + title + "\nSubtitle: " + title + "\nAuthor: " + title +
               ":ZARN\nNotes: ACreated on 03-05-2001\n\n" + readFile(folder.file("temp.dat"));
    }
};

TEST_F(TypingTest, TypedFieldsArriveExactly) {
    const ProcessId process = startConverter();
    ::mkdir(folder.file("~books").c_str(), 0755);
    const std::string package = folder.file("~books/news 05.03.2001 (+%^~{}[]).pkg");
    expectPackageFromScript(process, awkwardTitle(), package);
    EXPECT_EQ(logLines("arg: ").back(), folder.file("temp.dat"));
}

TEST_F(TypingTest, ActivationGivesTheConverterTheFocusFromAnotherWindow) {
    TestClient client(server.display());
    // The other window claims the test's own process id, and it holds the focus before the
    // converter starts.
    const unsigned long other = client.createWindow({"Terminal", static_cast<long>(::getpid())});
    ASSERT_TRUE(client.waitViewable(other, 5s));
    client.focus(other);
    const ProcessId process = startConverter();
    expectPackageFromScript(process, "Daily", folder.file("book.pkg"));
    // No key presses on the earlier focused window means activation moved the focus before typing
    // began.
    EXPECT_EQ(client.keyPresses(other), 0);
}

TEST_F(TypingTest, NothingIsTypedIntoAnotherProgramsWindow) {
    TestClient client(server.display());
    const long owner = ::getpid();
    const unsigned long other = client.createWindow({"Terminal", owner});
    ASSERT_TRUE(client.waitViewable(other, 5s));
    client.focus(other);
    // owner + 1 does not own the focused window, so each item must be refused, with the failure
    // naming the process that does own it.
    const ProcessId converter = owner + 1;
    for (const std::string item : {"rm -rf ~", "{ENTER}", "{TAB}"}) {
        try {
            desktop.typeItem(converter, item);
            ADD_FAILURE() << "typed " << item;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), failure::kDesktop);
            EXPECT_NE(failure.description().find("process " + std::to_string(owner)),
                      std::string::npos)
                << failure.description();
        }
    }
    EXPECT_EQ(client.keyPresses(other), 0);
    // The same window takes keys from its own process's typing, so the check above saw keys.
    desktop.typeItem(owner, "ok");
    // Each of the two letters gives one KeyPress on the window.
    EXPECT_EQ(client.keyPresses(other), 2);
}

TEST_F(TypingTest, TheInitialFocusOfABareServerBelongsToNobody) {
    try {
        // On a fresh server nothing has been focused, so even the test's own pid is refused.
        desktop.typeItem(static_cast<ProcessId>(::getpid()), "x");
        ADD_FAILURE() << "typed with the focus on PointerRoot";
    } catch (const Failure& failure) {
        EXPECT_NE(failure.description().find("no program's window"), std::string::npos)
            << failure.description();
    }
}

TEST_F(TypingTest, AProgramThatEndsWithoutAWindowFailsActivation) {
    const ProcessId process = desktop.startProgram({"/bin/true"});
    started.push_back(process);
    // /bin/true ends without mapping a window, and pid 0 names no started program; both must
    // throw.
    EXPECT_THROW(activate(process), Failure);
    EXPECT_THROW(activate(0), Failure);
}

TEST_F(TypingTest, WorksUnderAnEwmhWindowManager) {
    useWindowManager();
    // GTEST_SKIP inside useWindowManager only returns from that helper, so the test has to return
    // itself.
    if (IsSkipped()) return;
    TestClient client(server.display());
    const unsigned long other = client.createWindow({"Terminal", static_cast<long>(::getpid())});
    ASSERT_TRUE(client.waitViewable(other, 5s));
    const ProcessId process = startConverter();
    expectPackageFromScript(process, "Managed \xc3\xa9", folder.file("managed.pkg"));
    EXPECT_EQ(client.keyPresses(other), 0);
    // A framed window shows the manager reparented windows, so the converter's window is also
    // below a frame when it is closed.
    EXPECT_TRUE(client.isFramed(other));
    // The converter's window is found below its frame and closes.
    WindowCloser(desktop).closeWindows("Paperback for Windows 2.0");
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (logLines("closed").empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(logLines("closed").size(), 1u);
}

}  // namespace
}  // namespace bm::test
