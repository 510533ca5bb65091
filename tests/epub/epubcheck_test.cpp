/*
 * Checks that books written by writeEpub pass epubcheck. Each test writes sample books into the
 * fixture's temporary folder and runs the epubcheck jar under java through a shell pipe. A test
 * passes only if the exit status is 0 and no output line mentions a warning, error or fatal
 * problem. SetUp fails the test, rather than skipping it, when java or the jar is absent.
 */
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "epub/epub_writer.h"
#include "sample_books.h"
#include "support/temp_folder.h"

namespace bm::test {
namespace {

// Debian's /usr/bin/epubcheck wrapper does not start on these machines; the jar does.
constexpr const char* kEpubcheckJar = "/usr/share/java/epubcheck.jar";

struct CheckResult {
    // Stays -1 when popen fails or when the process ends without a normal exit, such as when
    // killed by a signal.
    int exitStatus = -1;
    std::string output;
};

CheckResult runEpubcheck(const std::string& path) {
    CheckResult result;
    // Single quotes keep the path one shell word, and 2>&1 merges stderr so messages on either
    // stream are captured.
    const std::string command = std::string("java -jar ") + kEpubcheckJar + " '" + path + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t count = 0;
    // The loop reads until end of output before pclose, which then waits for java to finish and
    // returns its status.
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, count);
    const int status = ::pclose(pipe);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<std::string> complaintLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        // Matching is case-sensitive and substring-based; break keeps a line with several of the
        // words from being added twice.
        for (const char* word : {"WARNING", "ERROR", "FATAL"}) {
            if (line.find(word) != std::string::npos) {
                lines.push_back(line);
                break;
            }
        }
    }
    return lines;
}

class EpubcheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps gtest from running the test body, so a missing tool is
        // reported as a failure rather than as a confusing check result.
        if (std::system("command -v java >/dev/null 2>&1") != 0)
            FAIL() << "java is missing: scripts/setup installs the package epubcheck, which "
                      "brings it";
        if (std::FILE* jar = std::fopen(kEpubcheckJar, "r"))
            std::fclose(jar);
        else
            FAIL() << kEpubcheckJar << " is missing: scripts/setup installs the package epubcheck";
    }

    void expectValid(const SampleBook& sample) {
        const std::string path = m_folder.file("book.epub");
        // Each fixture has its own folder, so the fixed name book.epub does not collide between
        // tests.
        writeEpub(path, sample.book, sample.sources());
        const CheckResult result = runEpubcheck(path);
        EXPECT_EQ(result.exitStatus, 0) << result.output;
        // EXPECT rather than ASSERT reports both the status and the complaint lines, each with the
        // full output attached.
        EXPECT_EQ(complaintLines(result.output), std::vector<std::string>{}) << result.output;
    }

    TempFolder m_folder;
};

TEST_F(EpubcheckTest, OrdinaryBookPasses) {
    expectValid(ordinaryBook());
}

TEST_F(EpubcheckTest, BookOfHardTextPasses) {
    expectValid(hardTextBook());
}

// Every kind of block, JPEG and PNG images, a lead image, a figure without
// its image, the cover and "Not in this book".
TEST_F(EpubcheckTest, BookOfEveryKindOfBlockWithImagesAndCoverPasses) {
    expectValid(richBook());
}

TEST_F(EpubcheckTest, BookWithoutArticlesPasses) {
    SampleBook sample = richBook();
    // Removing every article checks that the writer still produces a valid book with no article
    // content.
    sample.book.articles.clear();
    expectValid(sample);
}

}  // namespace
}  // namespace bm::test
