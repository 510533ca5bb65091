// Unattended runs of the real program that must never lose or spoil a book:
// two runs on one data folder, signals in the middle of a cycle, a missing
// output folder, and a book's name already taken. Each run writes an EPUB,
// so no display is needed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSysInfo>
#include <chrono>
#include <filesystem>

#include "support/held_news_site.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace bm::test {
namespace {

using namespace std::chrono_literals;

std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// A data folder with the one site queued and a book NAME in books/.
class UnattendedTest : public ::testing::Test {
protected:
    void writeHome(const HeldNewsSite& site, const std::string& books,
                   const std::string& bookName = "news.epub", const std::string& ini = "") {
        site.writeCatalogue(home.path(), "Harbour");
        writeFile(home.file("options.dat"),
                  crlf({"DD.MM.YYYY", " 1 ", " 1 ", " 1 ", " 0 ", " 0 ", "", books + "/" + bookName,
                        "", books + "/", bookName}));
        // Each run stands alone: nothing is skipped as delivered before.
        writeFile(home.file("brindlemark.ini"), "[Harvest]\nHistory=false\n" + ini);
    }

    ProgramRun runAuto() { return runProgram(BM_PROGRAM_PATH, {"/auto"}, home.path()); }

    TempFolder home;
    TempFolder out;
};

TEST_F(UnattendedTest, ASecondRunOnTheDataFolderIsRefusedAndTheFirstBuildsItsBook) {
    HeldNewsSite site(true);
    writeHome(site, out.path());
    ProgramProcess first(BM_PROGRAM_PATH, {"/auto"}, home.path());
    ASSERT_TRUE(site.firstAsked());

    const ProgramRun second = runAuto();
    EXPECT_TRUE(second.finished);
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.out.find("Another cycle is running in this data folder (process " +
                              std::to_string(first.pid()) + ")."),
              std::string::npos)
        << second.out;
    // The refused run touched nothing of the first one's.
    EXPECT_TRUE(fileExists(home.file("temp.dat")));

    site.release();
    const ProgramRun done = first.wait();
    EXPECT_EQ(done.status, 0) << done.out;
    EXPECT_TRUE(fileExists(out.file("news.epub")));
    EXPECT_EQ(out.names(), std::vector<std::string>{"news.epub"});
    EXPECT_NE(done.out.find("Book: 2 articles from 1 sites"), std::string::npos) << done.out;
}

TEST_F(UnattendedTest, TheLockOfAKilledRunIsTakenOver) {
    HeldNewsSite site(false);
    writeHome(site, out.path());
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    writeFile(home.file("cycle.lock"), std::to_string(gone) + "\nbrindlemark\n" +
                                           QSysInfo::machineHostName().toStdString() + "\n");
    const ProgramRun run = runAuto();
    EXPECT_EQ(run.status, 0) << run.out;
    // Run as cron runs it: nothing on standard error, which cron would mail.
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fileExists(out.file("news.epub")));
    EXPECT_FALSE(fileExists(home.file("cycle.lock")));
}

// systemd stopping a unit, Ctrl+C, a closed terminal: the stop path, not a
// kill that leaves temp.dat, the lock and half a book behind.
TEST_F(UnattendedTest, AStopSignalInTheDocumentPhaseEndsTheRunCleanly) {
    const struct {
        int number;
        const char* name;
    } signalsSent[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto& sent : signalsSent) {
        SCOPED_TRACE(sent.name);
        HeldNewsSite site(true);
        TempFolder books;
        writeHome(site, books.path());
        ProgramProcess run(BM_PROGRAM_PATH, {"/auto"}, home.path());
        ASSERT_TRUE(site.firstAsked());
        run.signal(sent.number);
        const ProgramRun ended = run.wait(std::chrono::milliseconds(kProgramPatience).count());
        EXPECT_TRUE(ended.finished);
        EXPECT_FALSE(ended.crashed);
        EXPECT_EQ(ended.status, 1);
        EXPECT_NE(ended.out.find(std::string("Stopped by signal ") + sent.name + ".\n"),
                  std::string::npos)
            << ended.out;
        EXPECT_FALSE(fileExists(home.file("temp.dat")));
        EXPECT_FALSE(fileExists(home.file("cycle.lock")));
        EXPECT_TRUE(books.names().empty());
    }
}

TEST_F(UnattendedTest, AMissingOutputFolderIsAnErrorBeforeAnyFetchAndNothingIsWritten) {
    HeldNewsSite site(false);
    const std::string missing = out.file("unplugged/books");
    writeHome(site, missing);
    const ProgramRun run = runAuto();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("Output folder " + missing + " does not exist."), std::string::npos)
        << run.out;
    EXPECT_EQ(site.requests(), 0);
    EXPECT_FALSE(std::filesystem::exists(out.file("unplugged")));
    EXPECT_TRUE(out.names().empty());
}

TEST_F(UnattendedTest, ATakenNameGivesTheNextFreeOneAndOverwriteReplacesInOneStep) {
    HeldNewsSite site(false);
    writeHome(site, out.path(), "news.epub");
    ASSERT_EQ(runAuto().status, 0);
    const std::string morning = readFile(out.file("news.epub"));
    ASSERT_FALSE(morning.empty());

    const struct {
        const char* expected;
    } again[] = {{"news-2.epub"}, {"news-3.epub"}};
    for (const auto& run : again) {
        const ProgramRun done = runAuto();
        EXPECT_EQ(done.status, 0) << done.out;
        EXPECT_NE(done.out.find("package " + out.file(run.expected) + "\n"), std::string::npos)
            << done.out;
        EXPECT_NE(done.out.find("the book is " + out.file(run.expected) + "."), std::string::npos);
        EXPECT_TRUE(readFile(out.file("news.epub")) == morning) << "the first book changed";
    }

    writeHome(site, out.path(), "news.epub", "[Book]\nOverwrite=true\n");
    const ProgramRun replaced = runAuto();
    EXPECT_EQ(replaced.status, 0) << replaced.out;
    EXPECT_NE(replaced.out.find("package " + out.file("news.epub") + "\n"), std::string::npos);
    EXPECT_TRUE(readFile(out.file("news.epub")) != morning) << "the first book was not replaced";
    EXPECT_EQ(out.names(), (std::vector<std::string>{"news-2.epub", "news-3.epub", "news.epub"}));
}

}  // namespace
}  // namespace bm::test
