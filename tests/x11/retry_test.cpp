#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "converter/converter_driver.h"
#include "engine/clock.h"
#include "support/recording_observer.h"
#include "x11_fixture.h"

namespace bm::test {
namespace {

using Lines = std::vector<std::string>;

// The converter road through the real desktop: the first converter ignores
// its script, so no package appears, its window is asked to close, and the
// second converter builds the package.
TEST_F(X11Test, TheRetryClosesTheFirstConverterAndTheSecondBuildsThePackage) {
    writeFile(folder.file("temp.dat"), "---\nLead story\nSubject:Lead story\nText\n");
    std::filesystem::create_directory(folder.file("out"));
    SystemClock clock;
    BookJob job;
    job.bookSourcePath = folder.file("temp.dat");
    job.converterPath =
        standinScript("--ignore-scripts 1 --counter '" + folder.file("counter") + "'");
    // Braces and a percent sign in the title must reach the package literally.
    job.title = "Morning {News} 100%";
    job.signature = "ZARN";
    job.date = clock.today();
    job.packagePath = folder.file("out") + "/" + fillDate("book-YYYY-MM-DD.pkg", job.date);
    ConverterDriver driver(desktop, clock);
    RecordingObserver observer;
    std::optional<BuildOutcome> outcome;
    driver.build(job, observer, [&](BuildOutcome result) { outcome = result; });

    ASSERT_TRUE(runEventsUntil([&] { return outcome.has_value(); }, std::chrono::seconds(90)));
    ASSERT_EQ(outcome, BuildOutcome::Built) << readFile(logPath());

    // The ignored first attempt is not reported to the observer; the retry alone recovers from it.
    EXPECT_TRUE(observer.log.empty()) << observer.log.front();
    EXPECT_EQ(
        logLines("arg: "),
        (Lines{standinPath(), "--ignore-scripts", "1", "--counter", folder.file("counter"), "--log",
               logPath(), folder.file("temp.dat"), standinPath(), "--ignore-scripts", "1",
               "--counter", folder.file("counter"), "--log", logPath(), folder.file("temp.dat")}));
    // Other log lines are dropped, so only the order of the three outcomes is compared.
    Lines outcomes;
    for (const std::string& line : logLines("")) {
        if (line == "ignored" || line == "closed" || line == "written") outcomes.push_back(line);
    }
    EXPECT_EQ(outcomes, (Lines{"ignored", "closed", "written"}));
    EXPECT_EQ(readFile(job.packagePath),
              "Title: Morning {News} 100%\nSubtitle: Morning {News} 100%\n"
              "Author: Morning {News} 100%:ZARN\nNotes: ACreated on " +
                  monthDayYear(job.date) + "\n\n" + readFile(folder.file("temp.dat")));
}

}  // namespace
}  // namespace bm::test
