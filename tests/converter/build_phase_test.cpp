#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "converter/converter_driver.h"
#include "fake_desk.h"
#include "fake_desktop.h"
#include "support/fake_clock.h"
#include "temp_folder.h"

namespace bm::test {
namespace {

using Items = std::vector<std::string>;

class BuildPhaseTest : public ::testing::Test {
protected:
    BuildPhaseTest() {
        std::filesystem::create_directory(folder.file("out"));
        desk.texts["Text6"] = "/opt/paperback/pbw";
        desk.texts["Text2"] = "05.03.2001";
        desk.texts["Text5"] = "ZARN";
        desk.folder = folder.file("out") + "/";
        desk.name = "news-YYYY-MM-DD.pkg";
        // Every pass of a wait moves the clock on a second.
        desk.onYield = [this] { clock.seconds += 1.0; };
    }

    // The converter writes the package at the typed path on the Enter after
    // it; keys typed with no converter started reach nothing.
    void converterWritesPackage() {
        desktop.onType = [this](ProcessId process, const std::string& item) {
            if (process == 0) return;
            if (item == "{ENTER}" && m_lastItem != "{TAB}") writeFile(m_lastItem, "package");
            m_lastItem = item;
        };
    }

    std::string packageOf(const std::string& date) const {
        return desk.folder + "news-" + date + ".pkg";
    }

    Items scriptFor(const std::string& title, const std::string& date,
                    const std::string& path) const {
        return {title,           "{TAB}",   title, "{TAB}",
                title + ":ZARN", "{TAB}",   "A",   "Created on " + date,
                "{TAB}",         "{ENTER}", path,  "{ENTER}"};
    }

    TempFolder folder;
    FakeDesk desk;
    FakeDesktop desktop;
    FakeClock clock;
    ConverterDriver driver{desk, desktop, clock, folder.path()};

private:
    std::string m_lastItem;
};

TEST_F(BuildPhaseTest, StopSetBeforeTheFirstAttemptNeverStartsTheConverter) {
    desk.stop = true;
    EXPECT_EQ(driver.buildPackage(), BuildOutcome::Stopped);
    EXPECT_TRUE(desktop.events.empty());
    EXPECT_TRUE(desk.statuses.empty());
}

TEST_F(BuildPhaseTest, TypesTheTwelveItemsWithTheDatedTitleAndSignature) {
    converterWritesPackage();
    EXPECT_EQ(driver.buildPackage(), BuildOutcome::Built);
    EXPECT_EQ(desktop.typedInto(100),
              scriptFor("05.03.2001", "03-05-2001", packageOf("2001-03-05")));
    EXPECT_EQ(desktop.eventsOf("start"),
              Items{"start /opt/paperback/pbw|" + folder.path() + "/temp.dat"});
    EXPECT_EQ(desktop.eventsOf("activate"), Items{"activate 100"});
    EXPECT_EQ(desktop.eventsOf("close"), Items{});
    EXPECT_TRUE(desk.statuses.empty()) << desk.status();
}

TEST_F(BuildPhaseTest, SpecialCharactersOfTitleAndSignatureAreTypedAsTheyAre) {
    desk.texts["Text2"] = "News +%^~{}()[] é";
    desk.texts["Text5"] = "{ENTER}";
    converterWritesPackage();
    EXPECT_EQ(driver.buildPackage(), BuildOutcome::Built);
    const Items typed = desktop.typedInto(100);
    ASSERT_EQ(typed.size(), 12u);
    EXPECT_EQ(typed[0], "News +%^~{}()[] é");
    EXPECT_EQ(typed[4], "News +%^~{}()[] é:{ENTER}");
}

TEST_F(BuildPhaseTest, OldPackageIsDeletedBeforeTheConverterStarts) {
    writeFile(packageOf("2001-03-05"), "old");
    bool existedAtStart = true;
    desktop.onStart = [&] { existedAtStart = fileExists(packageOf("2001-03-05")); };
    converterWritesPackage();
    EXPECT_EQ(driver.buildPackage(), BuildOutcome::Built);
    EXPECT_FALSE(existedAtStart);
    EXPECT_EQ(readFile(packageOf("2001-03-05")), "package");
}

TEST_F(BuildPhaseTest, OldPackageAloneNeverCountsAsBuilt) {
    writeFile(packageOf("2001-03-05"), "old");
    desktop.onType = [this](ProcessId, const std::string&) {
        if (desktop.eventsOf("start").size() == 2) desk.stop = true;
    };
    EXPECT_EQ(driver.buildPackage(), BuildOutcome::Stopped);
    EXPECT_EQ(desktop.eventsOf("start").size(), 2u);
}

TEST_F(BuildPhaseTest, MissingPackageClosesTheConverterWindowsAndStartsAnotherAttempt) {
    desktop.windows = {{"Paperback for Windows 2.0 (stand-in)"},
                       {"paperback for windows 2.0"},
                       {"Terminal"},
                       {"Hidden Paperback for Windows 2.0"},
                       {"Paperback for Windows 2.0 without close", false}};
    int attempts = 0;
    desktop.onStart = [&] { ++attempts; };
    desktop.onType = [&](ProcessId, const std::string& item) {
        if (attempts == 2 && item == "{ENTER}") writeFile(packageOf("2001-03-05"), "package");
    };
    EXPECT_EQ(driver.buildPackage(), BuildOutcome::Built);
    const Items expected{"start",
                         "activate",
                         "type",
                         "close Paperback for Windows 2.0 (stand-in)",
                         "close Hidden Paperback for Windows 2.0",
                         "start",
                         "activate",
                         "type"};
    Items order;
    for (const std::string& event : desktop.events) {
        const std::string kind = event.substr(0, event.find(' '));
        const std::string shown = kind == "close" ? event : kind;
        if (order.empty() || order.back() != shown || kind == "close") order.push_back(shown);
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(desktop.typedInto(101).size(), 12u);
}

TEST_F(BuildPhaseTest, TheWaitLastsTenSecondsAndYieldsOnEveryPass) {
    double typedAt = -1;
    double restartedAt = -1;
    int yieldsAtLastItem = 0;
    desktop.onType = [&](ProcessId, const std::string&) {
        if (restartedAt >= 0) return;
        typedAt = clock.seconds;
        yieldsAtLastItem = desk.yields;
    };
    desktop.onStart = [&] {
        if (desktop.eventsOf("start").size() != 2) return;
        restartedAt = clock.seconds;
        desk.stop = true;
    };
    EXPECT_EQ(driver.buildPackage(), BuildOutcome::Stopped);
    EXPECT_GE(restartedAt - typedAt, ConverterDriver::kWaitSeconds);
    EXPECT_GE(desk.yields - yieldsAtLastItem, 10);
}

TEST_F(BuildPhaseTest, PackagePathIsRecomputedOnEveryAttemptAcrossMidnight) {
    clock.date = {2001, 3, 5};
    int attempts = 0;
    desktop.onStart = [&] { ++attempts; };
    // Midnight passes during the first wait.
    desk.onYield = [this] {
        clock.seconds += 1.0;
        if (clock.seconds > 1005.0) clock.date = {2001, 3, 6};
    };
    desktop.onType = [&](ProcessId, const std::string& item) {
        if (attempts == 2 && item == "{ENTER}") writeFile(packageOf("2001-03-06"), "new day");
    };
    writeFile(packageOf("2001-03-06"), "left over");
    EXPECT_EQ(driver.buildPackage(), BuildOutcome::Built);
    EXPECT_EQ(desktop.typedInto(100)[10], packageOf("2001-03-05"));
    EXPECT_EQ(desktop.typedInto(101)[10], packageOf("2001-03-06"));
    EXPECT_EQ(desktop.typedInto(101)[7], "Created on 03-06-2001");
    EXPECT_EQ(readFile(packageOf("2001-03-06")), "new day");
}

TEST_F(BuildPhaseTest, MissingFoldersLeaveBarePaths) {
    desk.folder = folder.file("absent") + "/";
    ConverterDriver elsewhere{desk, desktop, clock, folder.file("no-such-folder")};
    desktop.onType = [&](ProcessId, const std::string&) { desk.stop = true; };
    EXPECT_EQ(elsewhere.buildPackage(), BuildOutcome::Stopped);
    EXPECT_EQ(desktop.eventsOf("start"), Items{"start /opt/paperback/pbw|/temp.dat"});
    EXPECT_EQ(desktop.typedInto(100)[10], "news-2001-03-05.pkg");
}

TEST_F(BuildPhaseTest, AFailedStepIsReportedAndTheAttemptGoesOn) {
    desktop.startFailure = Failure(53, "Cannot start \"/opt/paperback/pbw\": No such file");
    desktop.typeFailure = Failure(1001, "Nothing was typed: the keyboard focus is elsewhere");
    desktop.windows = {{"Paperback for Windows 2.0"}};
    converterWritesPackage();
    EXPECT_EQ(driver.buildPackage(), BuildOutcome::Built);
    EXPECT_EQ(
        desk.statuses,
        (Items{"An error occurred: Cannot start \"/opt/paperback/pbw\": No such file (-53)",
               "An error occurred: Nothing was typed: the keyboard focus is elsewhere (-1001)"}));
    // The first attempt went on with no process, typed the rest, and retried.
    EXPECT_EQ(desktop.eventsOf("activate"), (Items{"activate 0", "activate 100"}));
    EXPECT_EQ(desktop.typedInto(0).size(), 11u);
    EXPECT_EQ(desktop.typedInto(100).size(), 12u);
}

TEST_F(BuildPhaseTest, FailureReportsShowAMessageBoxWhenErrorDialogsAreOn) {
    desk.checks["Check4"] = 1;
    desktop.startFailure = Failure(53, "Cannot start");
    converterWritesPackage();
    EXPECT_EQ(driver.buildPackage(), BuildOutcome::Built);
    EXPECT_EQ(desk.messages, Items{"An error occurred: Cannot start (-53)"});
    EXPECT_EQ(desk.statuses, Items{"An error occurred: Cannot start (-53)"});
}

TEST_F(BuildPhaseTest, StopDuringTheWaitGivesBuiltWhenThePackageAppears) {
    converterWritesPackage();
    desk.onYield = [this] {
        clock.seconds += 1.0;
        desk.stop = true;
    };
    EXPECT_EQ(driver.buildPackage(), BuildOutcome::Built);
    EXPECT_TRUE(desk.stop);
    EXPECT_EQ(desktop.eventsOf("start").size(), 1u);
}

TEST_F(BuildPhaseTest, StopDuringTheWaitEndsAtTheNextAttemptWithoutAPackage) {
    desktop.windows = {{"Paperback for Windows 2.0"}};
    desk.onYield = [this] {
        clock.seconds += 1.0;
        desk.stop = true;
    };
    EXPECT_EQ(driver.buildPackage(), BuildOutcome::Stopped);
    EXPECT_EQ(desktop.eventsOf("start").size(), 1u);
    EXPECT_EQ(desktop.eventsOf("close"), Items{"close Paperback for Windows 2.0"});
}

}  // namespace
}  // namespace bm::test
