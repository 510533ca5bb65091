// The start-up checks: each refusal, its order, and what a refused cycle
// leaves behind.
#include <sys/stat.h>

#include <filesystem>

#include "cycle_fixture.h"

namespace bm::test {
namespace {

// The status line each refusal shows; the words put to the user come from each case's message.
constexpr const char* kIncomplete = "Configuration incomplete: Output File or Paperback location";
constexpr const char* kNoConverter = "File/Path of Paperback not found.";
constexpr const char* kNoSites = "No download sites chosen.";

// arrange spoils one setting of a ready fixture; status and message are what that refusal must
// show.
struct CheckCase {
    const char* label;
    std::function<void(CycleTest&)> arrange;
    const char* status;
    const char* message;
};

class StartCheckTest : public CycleTest, public ::testing::WithParamInterface<CheckCase> {};
class StartUpTest : public CycleTest {};

TEST_P(StartCheckTest, RefusalIsToldAndTheCycleEndsBeforeAnyFetch) {
    GetParam().arrange(*this);
    // A stale book at the output path must be gone after the refusal, checked at the end.
    writeFile(bookPath(), "left by an interrupted run");
    EXPECT_EQ(run(), CycleResult::CheckFailed);
    EXPECT_EQ(observer.refusals, Texts{GetParam().message});
    EXPECT_EQ(observer.statuses(), Texts{GetParam().status});
    EXPECT_TRUE(transfer.fetched.empty());
    EXPECT_TRUE(builder.jobs.empty());
    // No "running " line: the dated title is told only once the checks pass.
    EXPECT_TRUE(observer.logOf({"running "}).empty());
    EXPECT_FALSE(fileExists(bookPath()));
}

// An empty output file or converter path gives the incomplete refusal; an absent converter, a
// folder or a file without execute rights (chmod 0644) gives the not found one; an empty queue
// gives no sites.
INSTANTIATE_TEST_SUITE_P(
    Checks, StartCheckTest,
    ::testing::Values(
        CheckCase{"NoOutputFile", [](CycleTest& t) { t.inputs.options.outputFile.clear(); },
                  kIncomplete,
                  "Please finish configuring this program. (Output File or Paperback location)"},
        CheckCase{"NoConverter", [](CycleTest& t) { t.inputs.options.paperbackPath.clear(); },
                  kIncomplete,
                  "Please finish configuring this program. (Output File or Paperback location)"},
        CheckCase{"ConverterMissing",
                  [](CycleTest& t) { t.inputs.options.paperbackPath = t.folder.file("absent"); },
                  kNoConverter, "Cannot find Paperback. Please check settings."},
        CheckCase{"ConverterIsAFolder",
                  [](CycleTest& t) { t.inputs.options.paperbackPath = t.folder.path(); },
                  kNoConverter, "Cannot find Paperback. Please check settings."},
        CheckCase{"ConverterNotExecutable",
                  [](CycleTest& t) { chmod(t.inputs.options.paperbackPath.c_str(), 0644); },
                  kNoConverter, "Cannot find Paperback. Please check settings."},
        CheckCase{"NoSiteQueued", [](CycleTest& t) { t.queue({}); }, kNoSites,
                  "You have not chosen any sites to check."},
        // The first failing check is the only one told.
        CheckCase{"IncompleteBeforeNoSites",
                  [](CycleTest& t) {
                      // With both spoiled, the incomplete refusal wins, so it is checked before
                      // the queue.
                      t.inputs.options.outputFile.clear();
                      t.queue({});
                  },
                  kIncomplete,
                  "Please finish configuring this program. (Output File or Paperback location)"}),
    [](const auto& info) { return std::string(info.param.label); });

// A book written wherever the program was started, or onto the disk under a
// missing mount point, would be a book lost.
TEST_F(StartUpTest, AnOutputFolderThatIsNotThereIsRefusedBeforeAnythingIsWritten) {
    // "plain" is a file, so "plain/" names a folder that is not one.
    writeFile(folder.file("plain"), "");
    const struct {
        const char* given;
        const char* named;
    } cases[] = {{"absent/", "absent"}, {"absent//", "absent"}, {"plain/", "plain"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // A fresh observer each round keeps refusals and statuses to this round.
        observer = RecordingObserver();
        // The Output File's folder is where the book goes.
        inputs.options.outputFile = folder.file(c.given) + "newsMMDD.pkg";
        // The folder's entry count before and after shows the refused run wrote nothing, not even
        // a folder.
        const auto before = std::distance(std::filesystem::directory_iterator(folder.path()),
                                          std::filesystem::directory_iterator());
        EXPECT_EQ(run(), CycleResult::CheckFailed);
        const std::string message = "Output folder " + folder.file(c.named) + " does not exist.";
        EXPECT_EQ(observer.refusals, Texts{message});
        EXPECT_EQ(observer.statuses(), Texts{message});
        EXPECT_TRUE(transfer.fetched.empty());
        EXPECT_TRUE(builder.jobs.empty());
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                                std::filesystem::directory_iterator()),
                  before);
    }
}

TEST_F(StartUpTest, RoadWithoutConverterNeedsOnlyTheOutputFile) {
    // With a builder that needs no converter, an empty converter path is not refused; no index
    // links means NoNews.
    builder.converter = false;
    inputs.options.paperbackPath.clear();
    indexes({}, {});
    EXPECT_EQ(run(), CycleResult::NoNews);
    EXPECT_TRUE(observer.refusals.empty());
}

TEST_F(StartUpTest, CheckThatCannotBeMadeIsReportedAndEndsTheCycle) {
    // Built with its length so the NUL stays inside the string rather than ending it.
    inputs.options.paperbackPath = std::string("/bin/s\0h", 8);
    EXPECT_EQ(run(), CycleResult::CheckFailed);
    EXPECT_EQ(observer.errors(),
              Texts{"An error occurred: Invalid file name: it holds a NUL character (-5)"});
    EXPECT_TRUE(transfer.fetched.empty());
}

TEST_F(StartUpTest, PassedChecksShowTheDatedTitleAndOutputOnce) {
    indexes({}, {});
    // This date gives the title 05.03.2001 and turns the name's MMDD into 0305.
    clock.date = {2001, 3, 5};
    run();
    std::string told;
    // The whole log is printed if the check fails.
    for (const std::string& entry : observer.log) told += entry + "\n";
    EXPECT_EQ(observer.logOf({"running "}),
              Texts{"running 05.03.2001|" + folder.file("news0305.pkg")})
        << told;
}

}  // namespace
}  // namespace bm::test

namespace bm::test {
namespace {

// Two roads: the package's name chooses.
class RoadTest : public CycleTest {
protected:
    RoadTest() {
        // The epub builder takes no converter, as the epub road needs none.
        epub.converter = false;
        indexes({"http://alpha.test/news/2001/03/05/a.html"}, {});
        articles({"http://alpha.test/news/2001/03/05/a.html"});
    }
    CycleResult runWithRoads() {
        // Each call makes a new cycle over the same fixtures, so jobs pile up across calls in one
        // test; an unfinished cycle reads as Unbuilt.
        cycle = std::make_unique<CycleRun>(inputs, transfer, clock, BuildRoads{builder, &epub},
                                           observer, folder.path());
        cycle->start();
        drive();
        return cycle->result().value_or(CycleResult::Unbuilt);
    }
    FakeBuildPhase epub{clock};
};

TEST_F(RoadTest, AnEpubOutputOfAnyLetterCaseTakesTheEpubRoad) {
    // The extension's letter case does not matter; each run adds one epub job.
    for (const char* name : {"newsMMDD.epub", "News.EPUB", "book.Epub"}) {
        inputs.options.outputFile = folder.file(name);
        EXPECT_EQ(runWithRoads(), CycleResult::Built) << name;
    }
    EXPECT_EQ(epub.jobs.size(), 3u);
    // MMDD in the name becomes 0305 from the fixture's date.
    EXPECT_EQ(epub.jobs[0].packagePath, folder.path() + "/news0305.epub");
    EXPECT_TRUE(builder.jobs.empty());
}

TEST_F(RoadTest, DateTokensFillTheFileNameAndLeaveTheFolderAsTyped) {
    // Tokens in the folder name are left alone; only the file name's MMDD is filled.
    const std::string typedFolder = folder.path() + "/YYYY MM DD YY";
    std::filesystem::create_directory(typedFolder);
    inputs.options.outputFile = typedFolder + "/newsMMDD.epub";
    EXPECT_EQ(runWithRoads(), CycleResult::Built);
    ASSERT_EQ(epub.jobs.size(), 1u);
    EXPECT_EQ(epub.jobs[0].packagePath, typedFolder + "/news0305.epub");
}

TEST_F(RoadTest, AnyOtherOutputTakesTheConverterRoad) {
    // Only a final .epub extension picks the epub road: "book.epub.pkg" ends in .pkg and "epub"
    // has no dot.
    for (const char* name : {"newsMMDD.pkg", "book.epub.pkg", "epub"}) {
        inputs.options.outputFile = folder.file(name);
        EXPECT_EQ(runWithRoads(), CycleResult::Built) << name;
    }
    EXPECT_EQ(builder.jobs.size(), 3u);
    EXPECT_TRUE(epub.jobs.empty());
}

TEST_F(RoadTest, TheEpubRoadWantsNoConverterButAnOutputFile) {
    inputs.options.outputFile = folder.file("news.epub");
    // With no converter path, then a path to nothing, the epub road still builds; only an empty
    // output file refuses.
    inputs.options.paperbackPath.clear();
    EXPECT_EQ(runWithRoads(), CycleResult::Built);
    inputs.options.paperbackPath = folder.file("no-such-converter");
    EXPECT_EQ(runWithRoads(), CycleResult::Built);
    inputs.options.outputFile.clear();
    EXPECT_EQ(runWithRoads(), CycleResult::CheckFailed);
    EXPECT_EQ(observer.statuses().back(), kIncomplete);
}

}  // namespace
}  // namespace bm::test
