// Where the book goes: never onto an earlier book unless Overwrite says so,
// and then in one step; a free name chosen before the build, so the
// converter is told it; a stopped build's half book removed.
#include <filesystem>

#include "cycle_fixture.h"
#include "engine/file_ops.h"

namespace bm::test {
namespace {

// Each case writes its taken names into a fresh folder and then asks for the wanted name. The
// number goes in front of the last dot of the file name, so book.tar.gz becomes book.tar-2.gz. A
// name with no dot after its first character gets the number at its end.
TEST(FreeBookPath, TakesTheFirstFreeNumberBeforeTheExtension) {
    const struct {
        std::vector<const char*> taken;
        const char* wanted;
        const char* chosen;
    } cases[] = {
        {{}, "news13.epub", "news13.epub"},
        {{"news13.epub"}, "news13.epub", "news13-2.epub"},
        {{"news13.epub", "news13-2.epub"}, "news13.epub", "news13-3.epub"},
        // A gap is filled: the first free number counts.
        {{"news13.epub", "news13-3.epub"}, "news13.epub", "news13-2.epub"},
        {{"news"}, "news", "news-2"},
        // A leading dot starts a hidden name, not an extension.
        {{".news"}, ".news", ".news-2"},
        {{"book.tar.gz"}, "book.tar.gz", "book.tar-2.gz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        // A new folder for each case keeps the files of one case out of the next.
        TempFolder here;
        // The contents do not matter; the cases differ only in which names exist.
        for (const char* name : c.taken) writeFile(here.file(name), name);
        EXPECT_EQ(freeBookPath(here.file(c.wanted)), here.file(c.chosen));
    }
}

// The folder a.b holds a dot, but the number must still go into the file name, which gives
// a.b/news-2.
TEST(FreeBookPath, ADotInTheFolderIsNoExtension) {
    TempFolder here;
    std::filesystem::create_directory(here.file("a.b"));
    writeFile(here.file("a.b/news"), "");
    EXPECT_EQ(freeBookPath(here.file("a.b/news")), here.file("a.b/news-2"));
}

class BookNameTest : public CycleTest {
public:
    // One Alpha article and an empty Beta index give each cycle a single article to build from,
    // and the fake builder writes the bytes new book at the job's path.
    BookNameTest() {
        indexes({kA1}, {});
        articles({kA1});
        builder.writesBook = "new book";
    }
    // This is the fixture's newsMMDD.pkg mask with its placeholders filled in.
    std::string wanted() const { return folder.file("news0305.pkg"); }
};

TEST_F(BookNameTest, AnEarlierBookKeepsItsNameAndBytesAndTheNewOneTakesTheNextFree) {
    // An earlier book at the wanted name pushes the build to the first free name, -2, and the job
    // is not told to replace anything.
    writeFile(wanted(), "this morning's book");
    EXPECT_EQ(run(), CycleResult::Built);
    ASSERT_EQ(builder.jobs.size(), 1u);
    EXPECT_EQ(builder.jobs[0].packagePath, folder.file("news0305-2.pkg"));
    EXPECT_FALSE(builder.jobs[0].replaceExisting);
    EXPECT_EQ(readFile(wanted()), "this morning's book");
    EXPECT_EQ(readFile(folder.file("news0305-2.pkg")), "new book");
    ASSERT_TRUE(observer.summary);
    EXPECT_EQ(observer.summary->package, folder.file("news0305-2.pkg"));
    // The last status line names the path that was chosen, not the wanted one.
    EXPECT_NE(observer.statuses().back().find("the book is " + folder.file("news0305-2.pkg")),
              std::string::npos);

    // A third cycle of the day: -3, the first two unchanged.
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(builder.jobs.back().packagePath, folder.file("news0305-3.pkg"));
    EXPECT_EQ(readFile(wanted()), "this morning's book");
    EXPECT_EQ(readFile(folder.file("news0305-2.pkg")), "new book");
}

TEST_F(BookNameTest, OverwriteOnTheConverterRoadPutsTheNewBookInTheOldOnesPlace) {
    writeFile(wanted(), "this morning's book");
    inputs.book.overwrite = true;
    EXPECT_EQ(run(), CycleResult::Built);
    // The converter writes beside the old book, which stays whole until the
    // new one replaces it.
    EXPECT_EQ(builder.jobs[0].packagePath, folder.file("news0305-2.pkg"));
    // Afterwards the new bytes sit under the wanted name and no -2 file is left, so the summary
    // names the wanted path.
    EXPECT_EQ(readFile(wanted()), "new book");
    EXPECT_FALSE(fileExists(folder.file("news0305-2.pkg")));
    EXPECT_EQ(observer.summary->package, wanted());
}

TEST_F(BookNameTest, OverwriteOnTheEpubRoadAsksTheRoadToReplace) {
    // With the converter off and writesBook cleared, overwrite reaches the build as
    // replaceExisting on the wanted path itself.
    builder.converter = false;
    builder.writesBook.reset();
    writeFile(wanted(), "this morning's book");
    inputs.book.overwrite = true;
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(builder.jobs[0].packagePath, wanted());
    EXPECT_TRUE(builder.jobs[0].replaceExisting);

    // The wanted file still exists, so without overwrite the second job goes to -2 and is not told
    // to replace.
    inputs.book.overwrite = false;
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(builder.jobs[1].packagePath, folder.file("news0305-2.pkg"));
    EXPECT_FALSE(builder.jobs[1].replaceExisting);
}

TEST_F(BookNameTest, AStoppedBuildLeavesNoHalfBookAndTheEarlierOneWhole) {
    writeFile(wanted(), "this morning's book");
    builder.writesBook = "half a book";
    // waitForTest keeps the fake build open, so the stop arrives while the half book is on disk.
    // The test then calls finishBuild() with a Stopped outcome, as a build that ends after a stop
    // would.
    builder.waitForTest = true;
    begin();
    drive();
    ASSERT_EQ(builder.jobs.size(), 1u);
    cycle->stop();
    builder.outcome = BuildOutcome::Stopped;
    builder.finishBuild();
    EXPECT_EQ(cycle->result(), CycleResult::Stopped);
    // The half book written at -2 must be gone, and the earlier book must keep its bytes.
    EXPECT_FALSE(fileExists(folder.file("news0305-2.pkg")));
    EXPECT_EQ(readFile(wanted()), "this morning's book");
}

TEST_F(BookNameTest, AnAbandonedBuildLeavesNoHalfBook) {
    builder.writesBook = "half a book";
    builder.waitForTest = true;
    begin();
    drive();
    // abandon ends the cycle with the status line it is given. Neither the half book at the wanted
    // name nor temp.dat may remain.
    cycle->abandon("Stopped by signal SIGTERM.");
    EXPECT_EQ(cycle->result(), CycleResult::Stopped);
    EXPECT_FALSE(fileExists(wanted()));
    EXPECT_FALSE(fileExists(bookPath()));
    EXPECT_EQ(observer.statuses().back(), "Stopped by signal SIGTERM.");
}

}  // namespace
}  // namespace bm::test
