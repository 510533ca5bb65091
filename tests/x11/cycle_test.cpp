#include <filesystem>
#include <string>

#include "converter/converter_driver.h"
#include "engine/clock.h"
#include "engine/cycle_run.h"
#include "support/fake_transfer.h"
#include "support/recording_observer.h"
#include "text/date_tokens.h"
#include "x11_fixture.h"

namespace bm::test {
namespace {

// One unattended cycle from the index page to the package, with the converter
// driven through the real desktop; the converter is asked to close after it.
TEST_F(X11Test, ACycleThroughTheDesktopEndsWithThePackageAndTheSuccessStatus) {
    SystemClock clock;
    const CivilDate today = clock.today();
    FakeTransfer transfer;
    // The article URL carries today's date in the same YYYY/MM form as the site entry's third
    // field.
    const std::string article = fillDate("http://news.test/YYYY/MM/lead.html", today);
    transfer.page("http://news.test/index.html",
                  "<html><head><title>Daily</title></head><body><a href=\"" + article +
                      "\">Lead</a></body></html>");
    transfer.page(article,
                  "<html><head><title>Lead Story</title></head><body><!-- TextStart -->The "
                  "harbour reopened.<!-- TextEnd --></body></html>");

    std::filesystem::create_directory(folder.file("out"));
    CycleInputs inputs;
    inputs.options.bookTitle = "Daily DD.MM.YYYY";
    inputs.options.outputFile = folder.file("out") + "/daily-YYYYMMDD.pkg";
    inputs.options.paperbackPath = standinScript("");
    inputs.options.outputFolder = folder.file("out") + "/";
    inputs.options.outputName = "daily-YYYYMMDD.pkg";
    inputs.unattended = true;
    const SiteEntry daily{"Daily", "http://news.test/index.html", "http://news.test/YYYY/MM/"};
    inputs.sections = {{QueueEntry{"Daily", 0}, daily, {}}};

    ConverterDriver driver(desktop, clock);
    RecordingObserver observer;
    CycleRun cycle(inputs, transfer, clock, BuildRoads{driver, nullptr}, observer, folder.path());
    cycle.start();
    // Each pass delivers whatever the fake transfer holds, so requests the cycle makes while it
    // runs are answered too, all within 90 seconds.
    ASSERT_TRUE(runEventsUntil(
        [&] {
            transfer.deliverAll();
            return cycle.finished();
        },
        std::chrono::seconds(90)));
    ASSERT_EQ(cycle.result(), CycleResult::Built) << readFile(logPath());

    const std::string title = fillDate("Daily DD.MM.YYYY", today);
    const std::string status = observer.statuses().back();
    // rfind at position 0 is a starts-with test: the last status must begin with the filled title.
    EXPECT_EQ(status.rfind("Process on " + title + " complete in ", 0), 0u) << status;
    const std::string packagePath =
        folder.file("out") + "/" + fillDate("daily-YYYYMMDD.pkg", today);
    // The elapsed time between "complete in " and the two spaces before "seconds" is not checked;
    // only the package path after it is.
    EXPECT_NE(status.find("  seconds; the book is " + packagePath + "."), std::string::npos)
        << status;
    const std::string package = readFile(packagePath);
    // Title, Subtitle and Author all come from the filled book title, the Author gets the ZARN
    // signature, the Notes hold the creation date, and a blank line separates the header from the
    // text.
    EXPECT_EQ(package.rfind("Title: " + title + "\nSubtitle: " + title + "\nAuthor: " + title +
                                ":ZARN\nNotes: ACreated on " + monthDayYear(today) + "\n\n",
                            0),
              0u)
        << package;
    EXPECT_NE(package.find("Lead Story"), std::string::npos) << package;
    EXPECT_NE(package.find("The harbour reopened."), std::string::npos) << package;
    // The converter's last argument is the book source temp.dat in the test folder.
    EXPECT_EQ(logLines("arg: ").back(), folder.file("temp.dat"));
    // The finish removed the book source; the converter was asked to close.
    EXPECT_FALSE(fileExists(folder.file("temp.dat")));
    // The close comes after the cycle reports its result, so the closed log line is awaited with
    // events running, not checked at once.
    EXPECT_TRUE(
        runEventsUntil([&] { return !logLines("closed").empty(); }, std::chrono::seconds(10)))
        << readFile(logPath());
}

}  // namespace
}  // namespace bm::test
