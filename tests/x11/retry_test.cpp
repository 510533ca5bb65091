#include <filesystem>
#include <string>
#include <vector>

#include "converter/converter_driver.h"
#include "engine/clock.h"
#include "fake_desk.h"
#include "x11_fixture.h"

namespace bm::test {
namespace {

using Lines = std::vector<std::string>;

// The build phase through the real desktop: the first converter ignores its
// script, so no package appears, its window is asked to close, and the
// second converter builds the package.
TEST_F(X11Test, TheRetryClosesTheFirstConverterAndTheSecondBuildsThePackage) {
    writeFile(folder.file("temp.dat"), "---\nLead story\nSubject:Lead story\nText\n");
    std::filesystem::create_directory(folder.file("out"));
    FakeDesk desk;
    desk.texts["Text6"] =
        standinScript("--ignore-scripts 1 --counter '" + folder.file("counter") + "'");
    desk.texts["Text2"] = "Morning {News} 100%";
    desk.texts["Text5"] = "ZARN";
    desk.folder = folder.file("out") + "/";
    desk.name = "book-YYYY-MM-DD.pkg";
    SystemClock clock;
    ConverterDriver driver(desk, desktop, clock, folder.path());

    ASSERT_EQ(driver.buildPackage(), BuildOutcome::Built) << readFile(logPath());

    EXPECT_TRUE(desk.statuses.empty()) << desk.status();
    EXPECT_EQ(
        logLines("arg: "),
        (Lines{standinPath(), "--ignore-scripts", "1", "--counter", folder.file("counter"), "--log",
               logPath(), folder.file("temp.dat"), standinPath(), "--ignore-scripts", "1",
               "--counter", folder.file("counter"), "--log", logPath(), folder.file("temp.dat")}));
    Lines outcomes;
    for (const std::string& line : logLines("")) {
        if (line == "ignored" || line == "closed" || line == "written") outcomes.push_back(line);
    }
    EXPECT_EQ(outcomes, (Lines{"ignored", "closed", "written"}));
    const std::string package = desk.folder + fillDate(desk.name, clock.today());
    EXPECT_EQ(readFile(package),
              "Title: Morning {News} 100%\nSubtitle: Morning {News} 100%\n"
              "Author: Morning {News} 100%:ZARN\nNotes: ACreated on " +
                  monthDayYear(clock.today()) + "\n\n" + readFile(folder.file("temp.dat")));
}

}  // namespace
}  // namespace bm::test
