/*
 * Checks that whole-file writes go through a temporary file and a rename, so the target holds
 * either its old bytes or all of its new ones. A forked child writes the new bytes and exits
 * before commit, and the parent must still load the old options without failure. A writer dropped
 * without commit must leave the old bytes and no other file behind; when one file of a group
 * cannot be written, none of the group changes; a missing file reads as nullopt.
 */
#include "settings/whole_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include "settings/options_file.h"
#include "text/failure.h"

namespace {

class WholeFileTest : public testing::Test {
protected:
    // A path inside this test's temporary folder.
    std::string file(const char* name) const { return m_dir.filePath(name).toStdString(); }
    QTemporaryDir m_dir;
};

TEST_F(WholeFileTest, ACrashBetweenWriteAndRenameLeavesTheOldFile) {
    bm::Options old;
    old.bookTitle = "old title";
    bm::saveOptions(old, file("options.dat"));

    // The child has its own copy of the process, so its exit cannot end the parent's test.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The new bytes are on disk in the temporary file; the process dies
        // before the rename.
        bm::WholeFileWriter writer(file("options.dat"));
        writer.write("new title\r\n 0 \r\n");
        // _exit ends the child at once without running destructors, so the writer never gets to
        // commit or tidy up.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    bm::Options loaded;
    const auto result = bm::loadOptions(loaded, file("options.dat"));
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(loaded.bookTitle, "old title");
}

TEST_F(WholeFileTest, AWriterDroppedWithoutCommitChangesNothing) {
    bm::writeFilesWhole({{file("a.txt"), "old"}});
    {
        bm::WholeFileWriter writer(file("a.txt"));
        writer.write("new");
    }
    EXPECT_EQ(bm::readWholeFile(file("a.txt")), "old");
    // Only a.txt remains: the dropped writer leaves no temporary file in the folder.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"a.txt"});
}

TEST_F(WholeFileTest, WhenOneFileCannotBeWrittenNoneIsChanged) {
    bm::writeFilesWhole({{file("user.txt"), "old"}});
    // The folder gone does not exist, so the second file cannot be written; user.txt must still
    // read "old".
    EXPECT_THROW(bm::writeFilesWhole({{file("user.txt"), "new"}, {file("gone/news.txt"), "x"}}),
                 bm::Failure);
    EXPECT_EQ(bm::readWholeFile(file("user.txt")), "old");
}

TEST_F(WholeFileTest, ReadingAMissingFileGivesNothing) {
    EXPECT_EQ(bm::readWholeFile(file("none")), std::nullopt);
}

}  // namespace
