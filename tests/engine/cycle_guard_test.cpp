// What keeps an unattended cycle from losing a book: one cycle per data
// folder, and a deadline for the whole cycle.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>

#include <QCoreApplication>
#include <QSysInfo>

#include "cycle_fixture.h"

namespace bm::test {
namespace {

class CycleGuardTest : public CycleTest {
public:
    CycleGuardTest() {
        indexes({kA1}, {});
        articles({kA1});
    }
    std::string lockPath() const { return folder.file(CycleLock::kFileName); }
};

TEST_F(CycleGuardTest, ACycleHoldsTheLockWhileItRunsAndReleasesItAtEveryEnd) {
    begin();
    EXPECT_TRUE(fileExists(lockPath()));
    drive();
    EXPECT_EQ(cycle->result(), CycleResult::Built);
    EXPECT_FALSE(fileExists(lockPath()));

    begin();
    cycle->stop();
    EXPECT_EQ(cycle->result(), CycleResult::Stopped);
    EXPECT_FALSE(fileExists(lockPath()));
}

// Two cycles sharing temp.dat would put both runs' articles in one book.
TEST_F(CycleGuardTest, AnotherCycleOnTheFolderIsRefusedAndItsBookSourceLeftAlone) {
    CycleLock other(folder.path());
    ASSERT_TRUE(other.acquire());
    writeFile(bookPath(), "the other cycle's articles");
    EXPECT_EQ(run(), CycleResult::Refused);
    EXPECT_EQ(observer.refusals, Texts{"Another cycle is running in this data folder (process " +
                                       std::to_string(getpid()) + ")."});
    EXPECT_TRUE(transfer.fetched.empty());
    EXPECT_TRUE(builder.jobs.empty());
    EXPECT_EQ(readFile(bookPath()), "the other cycle's articles");
    EXPECT_TRUE(other.held());
    EXPECT_TRUE(fileExists(lockPath()));
}

// A cycle may run for hours (CycleMinutes): however old its lock file, a
// holder that still runs keeps it, and a second cycle would write the same
// temp.dat, history and validators. The lock file names a live process of
// this program and is dated an hour back; the holder's own file lock is left
// out, so that only the lock's rule for staleness stands between them.
TEST_F(CycleGuardTest, ALiveHoldersLockIsNeverStaleHoweverOld) {
    const pid_t holder = fork();
    if (holder == 0) {
        pause();
        _exit(0);
    }
    ASSERT_GT(holder, 0);
    writeFile(lockPath(), std::to_string(holder) + "\n" +
                              QCoreApplication::applicationFilePath().toStdString() + "\n" +
                              QSysInfo::machineHostName().toStdString() + "\n");
    const timespec anHourBack{time(nullptr) - 3600, 0};
    const timespec times[2] = {anHourBack, anHourBack};
    ASSERT_EQ(utimensat(AT_FDCWD, lockPath().c_str(), times, 0), 0);
    writeFile(bookPath(), "the other cycle's articles");

    EXPECT_EQ(run(), CycleResult::Refused);
    EXPECT_EQ(observer.refusals, Texts{"Another cycle is running in this data folder (process " +
                                       std::to_string(holder) + ")."});
    EXPECT_TRUE(transfer.fetched.empty());
    EXPECT_EQ(readFile(bookPath()), "the other cycle's articles");
    EXPECT_TRUE(fileExists(lockPath()));
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
}

// A killed run leaves its lock; the next cycle must not be refused for ever.
TEST_F(CycleGuardTest, TheLockOfAProcessThatNoLongerRunsIsTakenOver) {
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    writeFile(lockPath(), std::to_string(gone) + "\nbrindlemark\n" +
                              QSysInfo::machineHostName().toStdString() + "\n");
    writeFile(bookPath(), "left by the killed run");
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(builder.bookBytes->find("left by the killed run"), std::string::npos);
    EXPECT_FALSE(fileExists(lockPath()));
}

TEST_F(CycleGuardTest, PastCycleMinutesTheCycleStopsAsStopDoesAndSaysSo) {
    inputs.harvest.cycleMinutes = 2;
    transfer.stall(kA1);
    begin();
    drive();
    ASSERT_FALSE(cycle->finished());
    clock.advance(119);
    EXPECT_FALSE(cycle->finished());
    clock.advance(2);
    ASSERT_TRUE(cycle->finished());
    EXPECT_EQ(cycle->result(), CycleResult::Stopped);
    EXPECT_EQ(observer.statuses().back(),
              "Stopped: the cycle took longer than 2 minutes (CycleMinutes).");
    EXPECT_EQ(transfer.waiting(), 0u);
    EXPECT_FALSE(fileExists(bookPath()));
    EXPECT_FALSE(fileExists(lockPath()));
}

TEST_F(CycleGuardTest, ACycleThatEndsInTimeLeavesNoDeadlineBehind) {
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(clock.waiting(), 0u);
}

}  // namespace
}  // namespace bm::test
