// "--deliver FILE" stopped by SIGTERM while the book is mailed to a loopback
// SMTP server that reads slowly (tests/support/slow_smtp_server.py): the
// server never gets the end of a cut-off message, the program ends at once,
// and what it says is what happened.
#include <gtest/gtest.h>
#include <signal.h>

#include <QStringList>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "support/held_news_site.h"
#include "support/program_run.h"
#include "support/slow_smtp_server.h"
#include "support/temp_folder.h"

namespace bm::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kReader = "reader@kindle.example";
// One MiB (1'048'576 bytes), the unit for the books and for the stop thresholds.
constexpr std::size_t kMegabyte = 1024 * 1024;
// Long enough that a run still waiting on the server shows.
constexpr double kServerPause = 20;
constexpr int kStoppedRunMs = 180'000;

// stopWhen is polled until it is true, and then SIGTERM is sent. mailed says which outcome the log
// and status must show.
struct StopCase {
    std::string name;
    SlowSmtpSetup server;
    std::size_t bookBytes;
    // When the signal goes.
    std::function<bool(const SlowSmtpServer&)> stopWhen;
    bool mailed;  // whether the reader gets the book
};

// Polls every 20 ms. The condition is tested before the deadline, so one already true returns at
// once; after the limit the result is false.
bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class MailStopTest : public ::testing::Test {
protected:
    // No user or password is set; SmtpSecurity=none is taken here because the slow server is on
    // loopback.
    void setMail(const std::string& server) {
        const QStringList assignments = {"Delivery/MailTo=" + QString::fromStdString(kReader),
                                         "Delivery/MailFrom=news@brindlemark.example",
                                         "Delivery/SmtpServer=" + QString::fromStdString(server),
                                         "Delivery/SmtpSecurity=none"};
        const ProgramRun run =
            runProgram(BM_PROGRAM_PATH, QStringList{"--set"} + assignments, home.path());
        ASSERT_EQ(run.status, 0) << run.err;
    }

    TempFolder home;
    TempFolder books;
};

TEST_F(MailStopTest, AStoppedMailingSendsNoCutOffBookAndTheRunSaysWhatHappened) {
    // First case: the default server reads slowly, and the stop comes once more than 1 MiB of 8
    // MiB has arrived. Second: the server stalls for 20 s after 1 MiB. Third: the server accepted
    // the 1 MiB mail and delays its QUIT reply 20 s, so the book counts as delivered.
    const std::vector<StopCase> cases = {
        {"while the server reads the message",
         {},
         8 * kMegabyte,
         [](const SlowSmtpServer& server) { return server.messageBytes() > kMegabyte; },
         false},
        {"while the server stalls in the middle of the message",
         {.stallAfter = kMegabyte, .stallSeconds = kServerPause},
         8 * kMegabyte,
         [](const SlowSmtpServer& server) { return server.happened("stalled"); },
         false},
        {"after the server took the mail, before its goodbye",
         {.quitDelaySeconds = kServerPause},
         kMegabyte,
         [](const SlowSmtpServer& server) { return server.happened("quit"); },
         true},
    };
    for (const StopCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case gets its own transcripts folder, so happened() reflects only this case's
        // server.
        TempFolder transcripts;
        SlowSmtpServer server(test.server, transcripts.path());
        setMail(server.address());
        const std::string book = books.file("old.epub");
        writeFile(book, std::string(test.bookBytes, 'b'));
        ProgramProcess run(BM_PROGRAM_PATH, {"--deliver", QString::fromStdString(book)},
                           home.path());
        // If the moment never comes, the ASSERT ends the whole test, and the remaining cases do
        // not run.
        ASSERT_TRUE(waitUntil([&] { return test.stopWhen(server); }, kProgramPatience));

        run.signal(SIGTERM);
        const auto signalled = Clock::now();
        const ProgramRun ended = run.wait(kStoppedRunMs);
        const auto took = Clock::now() - signalled;

        ASSERT_TRUE(ended.finished);
        EXPECT_FALSE(ended.crashed);
        // Well before the server would have read the rest, or answered.
        EXPECT_LT(took, std::chrono::duration<double>(kServerPause / 2)) << ended.out;
        EXPECT_TRUE(contains(ended.out, "Stopped by signal SIGTERM.\n")) << ended.out;
        EXPECT_TRUE(fileExists(book));
        if (test.mailed) {
            EXPECT_EQ(ended.status, 0) << ended.out << ended.err;
            EXPECT_TRUE(contains(ended.out, "The book was mailed to " + kReader + "."))
                << ended.out;
            EXPECT_TRUE(contains(ended.out, "; mailed to " + kReader + ".")) << ended.out;
            EXPECT_FALSE(contains(ended.out, "not mailed")) << ended.out;
            EXPECT_FALSE(contains(ended.out, "not delivered everywhere")) << ended.out;
            EXPECT_TRUE(server.happened("accepted"));
        } else {
            EXPECT_EQ(ended.status, 1) << ended.out << ended.err;
            EXPECT_TRUE(contains(ended.out, "The book was not mailed: the mailing was stopped."))
                << ended.out;
            EXPECT_TRUE(contains(ended.out, "; not delivered everywhere [Delivery] asks."))
                << ended.out;
            EXPECT_FALSE(contains(ended.out, "mailed to")) << ended.out;
            // Once the server has read all it was sent.
            EXPECT_TRUE(waitUntil([&] { return server.happened("closed"); }, kProgramPatience));
            EXPECT_FALSE(server.endOfDataReceived()) << "the server got a complete-looking mail";
            EXPECT_FALSE(server.happened("accepted"));
        }
    }
}

}  // namespace
}  // namespace bm::test
