// The converter road: the script, the wait, the retry, Stop, and the bound
// on attempts of an unattended run, over a fake desktop and a fake clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "converter/converter_driver.h"
#include "support/fake_clock.h"
#include "support/fake_desktop.h"
#include "support/recording_observer.h"
#include "support/temp_folder.h"

namespace bm::test {
namespace {

using Items = std::vector<std::string>;

// Each test gets a fresh temp folder with an "out" subfolder, a job whose package lies in it, and
// a driver wired to the fake desktop and clock. The outcome stays empty until the driver's
// callback runs.
class BuildPhaseTest : public ::testing::Test {
protected:
    BuildPhaseTest() {
        // The package path points into "out", so that folder must exist before the stub converter
        // can write the package there.
        std::filesystem::create_directory(folder.file("out"));
        // The book source's folder exists, so the start event keeps the folder part; the bare-path
        // test shows what happens when it does not.
        job.bookSourcePath = folder.file("temp.dat");
        job.packagePath = package;
        job.title = "05.03.2001";
        job.signature = "ZARN";
        job.converterPath = "/opt/paperback/pbw";
        // This date appears in the script as "Created on 03-05-2001", month first, and in the
        // package name as 2001-03-05.
        job.date = {2001, 3, 5};
    }

    void build() {
        // The callback only stores the result; build itself returns with nothing ended, so tests
        // must drive the clock.
        driver.build(job, observer, [this](BuildOutcome result) { outcome = result; });
    }
    // Runs the clock's calls until the road has ended, or for at most calls.
    void runToEnd(int calls = 100000) {
        // Stops at the first of three things: an outcome arrives, the calls are used up, or the
        // clock has nothing queued. The default allows up to 100000 runNext calls.
        while (!outcome && calls-- > 0 && clock.runNext()) {
        }
    }

    // The converter writes the package at the typed path on the Enter after
    // it; keys typed with no converter started reach nothing.
    void converterWritesPackage() {
        desktop.onType = [this](ProcessId process, const std::string& item) {
            if (process == 0) return;
            // In the script, item 9 is an Enter that follows a "{TAB}", so it writes nothing. Item
            // 11 is an Enter that follows the package path, so it writes the file at that path.
            if (item == "{ENTER}" && m_lastItem != "{TAB}") writeFile(m_lastItem, "package");
            m_lastItem = item;
        };
    }

    Items scriptFor(const std::string& title) const {
        // The twelve items are: title, tab, title, tab, title:signature, tab, "A", the dated line,
        // tab, Enter, the package path, Enter.
        return {title,           "{TAB}",   title,   "{TAB}",
                title + ":ZARN", "{TAB}",   "A",     "Created on 03-05-2001",
                "{TAB}",         "{ENTER}", package, "{ENTER}"};
    }

    TempFolder folder;
    // This initialiser reads folder, so folder must stay declared above package.
    std::string package = folder.file("out") + "/news-2001-03-05.pkg";
    FakeDesktop desktop;
    FakeClock clock;
    RecordingObserver observer;
    // The driver holds the desktop and the clock, so it is declared after them and they are built
    // first.
    ConverterDriver driver{desktop, clock};
    BookJob job;
    std::optional<BuildOutcome> outcome;

private:
    std::string m_lastItem;
};

// Stop comes before any clock call runs, so the result is Stopped with not a single desktop event.
TEST_F(BuildPhaseTest, StopBeforeTheFirstAttemptNeverStartsTheConverter) {
    build();
    driver.stop();
    runToEnd();
    EXPECT_EQ(outcome, BuildOutcome::Stopped);
    EXPECT_TRUE(desktop.events.empty());
}

TEST_F(BuildPhaseTest, NothingEndsFromInsideBuild) {
    converterWritesPackage();
    build();
    EXPECT_FALSE(outcome.has_value());
    EXPECT_TRUE(desktop.events.empty());
}

TEST_F(BuildPhaseTest, TypesTheTwelveItemsWithTheDatedTitleAndSignature) {
    converterWritesPackage();
    build();
    runToEnd();
    EXPECT_EQ(outcome, BuildOutcome::Built);
    // Process ids start at 100, so the single converter run is 100. A window run closes nothing on
    // success and logs nothing.
    EXPECT_EQ(desktop.typedInto(100), scriptFor("05.03.2001"));
    EXPECT_EQ(desktop.eventsOf("start"),
              Items{"start /opt/paperback/pbw|" + folder.path() + "/temp.dat"});
    EXPECT_EQ(desktop.eventsOf("activate"), Items{"activate 100"});
    EXPECT_EQ(desktop.eventsOf("close"), Items{});
    EXPECT_TRUE(observer.log.empty());
}

TEST_F(BuildPhaseTest, SpecialCharactersOfTitleAndSignatureAreTypedAsTheyAre) {
    // Braces, plus, percent, caret, tilde and a non-ASCII letter must reach the converter
    // unchanged. Item 4 joins the title and signature with ':'.
    job.title = "News +%^~{}()[] é";
    job.signature = "{ENTER}";
    converterWritesPackage();
    build();
    runToEnd();
    const Items typed = desktop.typedInto(100);
    ASSERT_EQ(typed.size(), 12u);
    EXPECT_EQ(typed[0], "News +%^~{}()[] é");
    EXPECT_EQ(typed[4], "News +%^~{}()[] é:{ENTER}");
}

TEST_F(BuildPhaseTest, TypingWaitsUntilTheWindowHasTheFocus) {
    // Five polls span four intervals, so the first item is typed 4 × kActivationPollSeconds after
    // the start. The stop inside onType ends the run after that first item.
    desktop.activationPolls = 5;
    double activatedAt = -1;
    double typedAt = -1;
    desktop.onStart = [&] { activatedAt = clock.seconds; };
    desktop.onType = [&](ProcessId, const std::string&) {
        if (typedAt < 0) typedAt = clock.seconds;
        driver.stop();
    };
    build();
    runToEnd();
    EXPECT_EQ(desktop.polls, 5);
    EXPECT_NEAR(typedAt - activatedAt, 4 * ConverterDriver::kActivationPollSeconds, 1e-9);
}

TEST_F(BuildPhaseTest, FailedActivationIsReportedAndTheScriptIsTypedAllTheSame) {
    // The failure is reported with its code negated (-1001), and the attempt still types all
    // twelve items.
    desktop.activationFailure = Failure(1001, "No window of the converter appeared");
    converterWritesPackage();
    build();
    runToEnd();
    EXPECT_EQ(outcome, BuildOutcome::Built);
    EXPECT_EQ(observer.errors(),
              Items{"An error occurred: No window of the converter appeared (-1001)"});
    EXPECT_EQ(desktop.typedInto(100).size(), 12u);
}

TEST_F(BuildPhaseTest, OldPackageIsDeletedBeforeTheConverterStarts) {
    writeFile(package, "old");
    bool existedAtStart = true;
    // onStart records whether the old package exists at the moment of starting, which shows the
    // delete happens before the start.
    desktop.onStart = [&] { existedAtStart = fileExists(package); };
    converterWritesPackage();
    build();
    runToEnd();
    EXPECT_EQ(outcome, BuildOutcome::Built);
    EXPECT_FALSE(existedAtStart);
    EXPECT_EQ(readFile(package), "package");
}

TEST_F(BuildPhaseTest, MissingPackageClosesTheConverterWindowsAndStartsAnotherAttempt) {
    // Only titles that hold "Paperback for Windows 2.0" in that exact case are closed. The
    // lowercase title and "Terminal" are skipped, and the last window refuses, so it leaves no
    // close event. The second attempt's process is 101.
    desktop.windows = {{"Paperback for Windows 2.0 (stand-in)"},
                       {"paperback for windows 2.0"},
                       {"Terminal"},
                       {"Hidden Paperback for Windows 2.0"},
                       {"Paperback for Windows 2.0 without close", false}};
    int attempts = 0;
    desktop.onStart = [&] { ++attempts; };
    desktop.onType = [&](ProcessId, const std::string& item) {
        if (attempts == 2 && item == "{ENTER}") writeFile(package, "package");
    };
    build();
    runToEnd();
    EXPECT_EQ(outcome, BuildOutcome::Built);
    Items order;
    // Collapses each run of one event kind into a single entry, but keeps every close with its
    // title; twelve "type" events become one "type".
    for (const std::string& event : desktop.events) {
        const std::string kind = event.substr(0, event.find(' '));
        const std::string shown = kind == "close" ? event : kind;
        if (order.empty() || order.back() != shown || kind == "close") order.push_back(shown);
    }
    EXPECT_EQ(order,
              (Items{"start", "activate", "type", "close Paperback for Windows 2.0 (stand-in)",
                     "close Hidden Paperback for Windows 2.0", "start", "activate", "type"}));
    EXPECT_EQ(desktop.typedInto(101).size(), 12u);
}

TEST_F(BuildPhaseTest, TheWaitLastsTenSecondsOnTheClock) {
    double typedAt = -1;
    double restartedAt = -1;
    desktop.onType = [&](ProcessId, const std::string&) {
        // Once the restart time is set, typedAt stops moving, so it holds the last item typed
        // before the restart.
        if (restartedAt < 0) typedAt = clock.seconds;
    };
    desktop.onStart = [&] {
        // Only the second start marks the restart; the first is ignored.
        if (desktop.eventsOf("start").size() != 2) return;
        restartedAt = clock.seconds;
        driver.stop();
    };
    build();
    runToEnd();
    EXPECT_EQ(outcome, BuildOutcome::Stopped);
    EXPECT_DOUBLE_EQ(restartedAt - typedAt, ConverterDriver::kWaitSeconds);
}

TEST_F(BuildPhaseTest, PackagePathStaysTheOneTheCycleStartedWithAcrossMidnight) {
    int attempts = 0;
    desktop.onStart = [&] {
        // The date turns to the next day during the second attempt. The package path and the dated
        // line must still come from 5 March.
        if (++attempts == 2) clock.date = {2001, 3, 6};
    };
    desktop.onType = [&](ProcessId, const std::string& item) {
        if (attempts == 2 && item == "{ENTER}") writeFile(package, "built");
    };
    build();
    runToEnd();
    EXPECT_EQ(outcome, BuildOutcome::Built);
    // Item 10 of the script is the package path and item 7 is the dated line.
    EXPECT_EQ(desktop.typedInto(101)[10], package);
    EXPECT_EQ(desktop.typedInto(101)[7], "Created on 03-05-2001");
}

TEST_F(BuildPhaseTest, MissingBookSourceFolderLeavesABarePath) {
    // The folder does not exist, so only "/temp.dat" reaches the converter's arguments.
    job.bookSourcePath = folder.file("no-such-folder") + "/temp.dat";
    desktop.onType = [&](ProcessId, const std::string&) { driver.stop(); };
    build();
    runToEnd();
    EXPECT_EQ(desktop.eventsOf("start"), Items{"start /opt/paperback/pbw|/temp.dat"});
}

TEST_F(BuildPhaseTest, AFailedStepIsReportedAndTheAttemptGoesOn) {
    // Each failure fires once: the first start and the first typed item throw. The retry then
    // starts process 100 and succeeds. Errors read "An error occurred: <text> (-code)".
    desktop.startFailure = Failure(53, "Cannot start \"/opt/paperback/pbw\": No such file");
    desktop.typeFailure = Failure(1001, "Nothing was typed: the keyboard focus is elsewhere");
    desktop.windows = {{"Paperback for Windows 2.0"}};
    converterWritesPackage();
    build();
    runToEnd();
    EXPECT_EQ(outcome, BuildOutcome::Built);
    EXPECT_EQ(
        observer.errors(),
        (Items{"An error occurred: Cannot start \"/opt/paperback/pbw\": No such file (-53)",
               "An error occurred: Nothing was typed: the keyboard focus is elsewhere (-1001)"}));
    // The first attempt went on with no process, typed the rest, and retried.
    EXPECT_EQ(desktop.typedInto(0).size(), 11u);
    EXPECT_EQ(desktop.typedInto(100).size(), 12u);
}

TEST_F(BuildPhaseTest, StopDuringTheWaitGivesBuiltWhenThePackageAppears) {
    converterWritesPackage();
    build();
    // A single runNext carries the first attempt up to its wait. The package is already written by
    // then, so the stop still ends as Built with no second start.
    clock.runNext();  // the first attempt, up to the wait
    driver.stop();
    runToEnd();
    EXPECT_EQ(outcome, BuildOutcome::Built);
    EXPECT_EQ(desktop.eventsOf("start").size(), 1u);
}

TEST_F(BuildPhaseTest, StopDuringTheWaitEndsAtTheNextAttemptWithoutAPackage) {
    // No package is ever written. The stop takes effect at the next attempt, which closes the
    // matching window and ends without starting the converter again.
    desktop.windows = {{"Paperback for Windows 2.0"}};
    build();
    clock.runNext();
    driver.stop();
    runToEnd();
    EXPECT_EQ(outcome, BuildOutcome::Stopped);
    EXPECT_EQ(desktop.eventsOf("start").size(), 1u);
    EXPECT_EQ(desktop.eventsOf("close"), Items{"close Paperback for Windows 2.0"});
}

TEST_F(BuildPhaseTest, UnattendedRunGivesUpAfterTheAttemptsAllowed) {
    job.unattended = true;
    // Three starts without a package give Unbuilt and a single status line naming the count.
    job.buildAttempts = 3;
    build();
    runToEnd();
    EXPECT_EQ(outcome, BuildOutcome::Unbuilt);
    EXPECT_EQ(desktop.eventsOf("start").size(), 3u);
    EXPECT_EQ(observer.statuses(), Items{"Package not built after 3 attempts."});
}

TEST_F(BuildPhaseTest, WindowRunTriesUntilStop) {
    // A window run ignores buildAttempts: twenty starts come without an outcome, and only stop
    // ends the run.
    job.buildAttempts = 3;
    build();
    while (desktop.eventsOf("start").size() < 20 && clock.runNext()) {
    }
    EXPECT_FALSE(outcome.has_value());
    EXPECT_EQ(desktop.eventsOf("start").size(), 20u);
    driver.stop();
    runToEnd();
    EXPECT_EQ(outcome, BuildOutcome::Stopped);
}

TEST_F(BuildPhaseTest, UnattendedSuccessAsksTheConverterItStartedToClose) {
    job.unattended = true;
    converterWritesPackage();
    build();
    runToEnd();
    EXPECT_EQ(outcome, BuildOutcome::Built);
    // In an unattended run, success closes the started process by its id, not by window title.
    EXPECT_EQ(desktop.eventsOf("close process"), Items{"close process 100"});
}

TEST_F(BuildPhaseTest, WindowRunLeavesTheConverterOpenAfterSuccess) {
    converterWritesPackage();
    build();
    runToEnd();
    // The "close" prefix matches both title closes and process closes.
    EXPECT_TRUE(desktop.eventsOf("close").empty());
}

TEST_F(BuildPhaseTest, AbandonedBuildDoesNothingMore) {
    build();
    // After the first attempt reaches its wait, abandon leaves no callback, no new events and
    // nothing queued on the clock.
    clock.runNext();
    const std::size_t events = desktop.events.size();
    driver.abandon();
    runToEnd();
    EXPECT_FALSE(outcome.has_value());
    EXPECT_EQ(desktop.events.size(), events);
    EXPECT_EQ(clock.waiting(), 0u);
}

}  // namespace
}  // namespace bm::test
