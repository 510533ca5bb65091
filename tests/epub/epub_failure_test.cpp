/*
 * Drives writeEpub into each way it can fail and checks what is thrown and what is left on disk.
 * Errors from the folder, the path, the article source or the image source come out as a Failure
 * numbered kFileIo whose description names the path or carries the source's message. A missing
 * article source is refused as kInternal. After each failure the folder listing shows that an
 * earlier file at the path is unchanged and nothing extra remains. The last tests cover replacing:
 * a file at the path is kept unless the book asks to replace it, and a replaced book keeps the old
 * file's mode.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "epub/epub_writer.h"
#include "sample_books.h"
#include "support/temp_folder.h"
#include "text/failure.h"

namespace bm::test {
namespace {

// Writes the book and returns the Failure it must throw.
Failure failureOf(const std::string& path, const EpubSources& sources) {
    // Always writes the ordinary sample book with the given sources and returns the Failure it
    // throws. Any other exception type leaves the function and fails the test.
    const SampleBook sample = ordinaryBook();
    try {
        writeEpub(path, sample.book, sources);
    } catch (const Failure& failure) {
        return failure;
    }
    // If nothing was thrown, the test is marked failed here and the placeholder below gives the
    // caller something to inspect.
    ADD_FAILURE() << "no failure writing " << path;
    return Failure(0, "");
}

class EpubFailureTest : public ::testing::Test {
protected:
    TempFolder m_folder;
    SampleBook m_sample = ordinaryBook();
};

TEST_F(EpubFailureTest, FolderThatCannotHoldFilesFailsNamingTheBook) {
    // plain is a file, so plain/book.epub has a parent that is not a folder, while missing/ does
    // not exist at all. Both must fail the same way.
    writeFile(m_folder.file("plain"), "a file, not a folder");
    for (const std::string& path :
         {m_folder.file("plain/book.epub"), m_folder.file("missing/book.epub")}) {
        const Failure failure = failureOf(path, m_sample.sources());
        EXPECT_EQ(failure.number(), failure::kFileIo);
        EXPECT_NE(failure.description().find(path), std::string::npos) << failure.description();
    }
    // Neither path gets a folder or a stray file created for it.
    EXPECT_EQ(m_folder.names(), std::vector<std::string>{"plain"});
}

TEST_F(EpubFailureTest, BodyThatThrowsLeavesTheOldBookAndNoTemporaryFile) {
    const std::string path = m_folder.file("book.epub");
    writeFile(path, "yesterday's book");
    std::vector<std::size_t> asked;
    EpubSources sources;
    // Records each index asked for and throws a plain runtime_error on the second article. The
    // sample has more than two articles, so a writer that went on would ask for index 2 as well.
    sources.article = [&](std::size_t index) {
        asked.push_back(index);
        if (index == 1) throw std::runtime_error("the book source is cut short");
        return articleFromPlainText("Text.");
    };
    const Failure failure = failureOf(path, sources);
    EXPECT_EQ(failure.number(), failure::kFileIo);
    EXPECT_NE(failure.description().find(path), std::string::npos) << failure.description();
    // The runtime_error's own message is carried into the Failure's description.
    EXPECT_NE(failure.description().find("the book source is cut short"), std::string::npos)
        << failure.description();
    EXPECT_EQ(asked, (std::vector<std::size_t>{0, 1}));  // nothing asked after the failure
    EXPECT_EQ(readFile(path), "yesterday's book");
    // Only the earlier file is in the folder, so no partial or temporary file is left beside it.
    EXPECT_EQ(m_folder.names(), std::vector<std::string>{"book.epub"});
}

TEST_F(EpubFailureTest, ProgramFailureFromTheBodyBecomesAWriteFailure) {
    const std::string path = m_folder.file("book.epub");
    EpubSources sources;
    sources.article = [](std::size_t) -> Article {
        // Even a Failure with another number from the source comes out numbered kFileIo, with the
        // source's text kept in the description.
        throw Failure(failure::kFileNotFound, "temp.dat is gone");
    };
    const Failure failure = failureOf(path, sources);
    EXPECT_EQ(failure.number(), failure::kFileIo);
    EXPECT_NE(failure.description().find("temp.dat is gone"), std::string::npos);
    EXPECT_TRUE(m_folder.names().empty());
}

TEST_F(EpubFailureTest, ImageSourceThatThrowsLeavesNoBook) {
    const std::string path = m_folder.file("book.epub");
    SampleBook sample = richBook();
    EpubSources sources = sample.sources();
    // The rich sample has images, so this source is asked for during the write and stops it.
    sources.imageBytes = [](std::size_t) -> std::string {
        throw Failure(failure::kFileNotFound, "the image spool is gone");
    };
    try {
        writeEpub(path, sample.book, sources);
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), failure::kFileIo);
        EXPECT_NE(failure.description().find("the image spool is gone"), std::string::npos);
    }
    EXPECT_TRUE(m_folder.names().empty());
}

TEST_F(EpubFailureTest, ABookWithoutASourceForItsArticlesIsRefusedBeforeAnythingIsWritten) {
    const std::string path = m_folder.file("book.epub");
    try {
        // An EpubSources with no functions set gives no way to obtain articles. It is refused as
        // kInternal, and nothing is created on disk.
        writeEpub(path, m_sample.book, {});
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), failure::kInternal);
    }
    EXPECT_TRUE(m_folder.names().empty());
}

TEST_F(EpubFailureTest, PathThatIsAFolderFailsAtTheRenameAndCleansUp) {
    const std::string path = m_folder.file("book.epub");
    // A folder sits at the book's path. The write must fail, name the path, and leave only that
    // folder.
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    const Failure failure = failureOf(path, m_sample.sources());
    EXPECT_EQ(failure.number(), failure::kFileIo);
    EXPECT_NE(failure.description().find(path), std::string::npos) << failure.description();
    EXPECT_EQ(m_folder.names(), std::vector<std::string>{"book.epub"});
}

TEST_F(EpubFailureTest, ReplacedBookKeepsItsModeAndNewBookIsReadable) {
    const std::string replaced = m_folder.file("replaced.epub");
    writeFile(replaced, "old");
    // Mode 0640 on the old file, which the replacing write must carry over to the new one.
    ASSERT_EQ(::chmod(replaced.c_str(), 0640), 0);
    EpubBook replacing = m_sample.book;
    replacing.replaceExisting = true;
    writeEpub(replaced, replacing, m_sample.sources());
    writeEpub(m_folder.file("new.epub"), m_sample.book, m_sample.sources());
    struct stat st {};
    ASSERT_EQ(::stat(replaced.c_str(), &st), 0);
    // Masking with 07777 keeps the permission bits and drops the file-type bits from st_mode.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat(m_folder.file("new.epub").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    // A zip archive starts with PK, so the replaced file is now a real book and not the old text.
    EXPECT_EQ(readFile(replaced).substr(0, 2), "PK");
    EXPECT_EQ(m_folder.names(), (std::vector<std::string>{"new.epub", "replaced.epub"}));
}

// An earlier book is never replaced silently: unless replacing is asked
// for, the file at the path stays byte for byte and nothing else is left.
TEST_F(EpubFailureTest, ABookAtThePathIsKeptUnlessReplacingIsAsked) {
    // ordinaryBook does not ask to replace, so an existing file at the path makes the write fail
    // with kFileIo.
    const std::string path = m_folder.file("book.epub");
    writeFile(path, "this morning's book");
    const Failure failure = failureOf(path, m_sample.sources());
    EXPECT_EQ(failure.number(), failure::kFileIo);
    EXPECT_NE(failure.description().find(path), std::string::npos) << failure.description();
    EXPECT_EQ(readFile(path), "this morning's book");
    EXPECT_EQ(m_folder.names(), std::vector<std::string>{"book.epub"});
}

}  // namespace
}  // namespace bm::test
