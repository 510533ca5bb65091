// The book copied into the reader's folder. Runs in a mount namespace of
// its own (tests/support/isolated_run.sh) for a read-only device and one
// that fills up; elsewhere those cases are left out.
#include "engine/reader_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "text/failure.h"

namespace bm::test {
namespace {

using Names = std::vector<std::string>;

enum class Device { Plugged, Unplugged, Taken, ReadOnly, Full };

struct CopyCase {
    std::string name;
    Device device;
    std::string copyName;  // empty: no copy
    std::string failure;   // how the failure's line begins; empty: none
    Names namesAfter;      // the reader's folder afterwards
};

std::string sortedNames(const std::string& folder) {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += name + " ";
    return text;
}

std::string joined(const Names& names) {
    std::string text;
    for (const std::string& name : names) text += name + " ";
    return text;
}

// The folder a case copies into; empty when it cannot be had here.
std::string readerFolder(Device device, const TempFolder& scratch) {
    switch (device) {
        case Device::Plugged:
        case Device::Taken:
            return scratch.path();
        case Device::Unplugged:
            return scratch.file("reader-not-plugged-in");
        case Device::ReadOnly:
            if (const char* folder = std::getenv("BM_READ_ONLY_FOLDER")) return folder;
            // File modes refuse anyone but root.
            if (geteuid() == 0) return {};
            std::filesystem::permissions(scratch.path(), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_exec);
            return scratch.path();
        case Device::Full:
            if (const char* folder = std::getenv("BM_SMALL_DEVICE_FOLDER")) return folder;
            return {};
    }
    return {};
}

TEST(ReaderCopy, TheBookGoesIntoTheReadersFolderWholeUnderAFreeNameOrNotAtAll) {
    // Larger than the small device (64 KiB), so that it fills up mid-copy.
    std::string book(200'000, '\0');
    for (std::size_t i = 0; i < book.size(); ++i) book[i] = static_cast<char>(i * 7 % 251);
    const std::string earlier = "an earlier book on the reader";
    const std::vector<CopyCase> cases = {
        {"plugged in", Device::Plugged, "news13.epub", "", {"news13.epub"}},
        {"not plugged in", Device::Unplugged, "", "", {}},
        {"a book of that name is there",
         Device::Taken,
         "news13-2.epub",
         "",
         {"news13-2.epub", "news13.epub"}},
        {"read-only device", Device::ReadOnly, "", "Cannot copy the book to ", {}},
        {"device full", Device::Full, "", "Cannot copy the book to ", {}},
    };
    for (const CopyCase& test : cases) {
        SCOPED_TRACE(test.name);
        TempFolder library;
        TempFolder scratch;
        const std::string bookPath = library.file("news13.epub");
        writeFile(bookPath, book);
        const std::string folder = readerFolder(test.device, scratch);
        if (folder.empty()) {
            std::cout << "[ SKIPPED  ] " << test.name << ": needs tests/support/isolated_run.sh\n";
            continue;
        }
        if (test.device == Device::Taken) writeFile(scratch.file("news13.epub"), earlier);

        std::string line;
        std::string failure;
        try {
            const ReaderCopy copy = copyBookToReader(bookPath, folder);
            line = copy.line;
            EXPECT_EQ(copy.copied, !test.copyName.empty());
            if (copy.copied) {
                EXPECT_EQ(copy.path, folder + "/" + test.copyName);
            }
        } catch (const Failure& error) {
            failure = error.description();
        }

        if (test.failure.empty()) {
            EXPECT_TRUE(failure.empty()) << failure;
            EXPECT_EQ(line.find('\n'), std::string::npos);
            EXPECT_NE(line.find(folder), std::string::npos) << line;
        } else {
            EXPECT_EQ(failure.rfind(test.failure + folder + ": ", 0), 0u) << failure;
            EXPECT_EQ(failure.find('\n'), std::string::npos);
        }
        if (test.device == Device::Unplugged) {
            EXPECT_FALSE(std::filesystem::exists(folder)) << "the reader's folder was made";
        } else {
            EXPECT_EQ(sortedNames(folder), joined(test.namesAfter));
        }
        if (!test.copyName.empty()) {
            EXPECT_TRUE(readFile(folder + "/" + test.copyName) == book) << "the copy differs";
        }
        if (test.device == Device::Taken) {
            EXPECT_EQ(readFile(scratch.file("news13.epub")), earlier);
        }
        EXPECT_TRUE(readFile(bookPath) == book) << "the book did not stay";
        std::filesystem::permissions(scratch.path(), std::filesystem::perms::owner_all);
    }
}

// A reader's folder is often seen by others (a device, a share, a service
// that syncs it): the copy is readable by all whatever the umask, and not
// the temporary file's owner-only mode.
TEST(ReaderCopy, TheCopyIsReadableByOthersWhateverTheUmask) {
    for (const mode_t mask : {mode_t{077}, mode_t{027}, mode_t{022}}) {
        SCOPED_TRACE(mask);
        TempFolder library;
        TempFolder reader;
        const std::string bookPath = library.file("news13.epub");
        writeFile(bookPath, "a book");
        const mode_t earlier = ::umask(mask);
        const ReaderCopy copy = copyBookToReader(bookPath, reader.path());
        ::umask(earlier);
        ASSERT_TRUE(copy.copied);
        struct stat status {};
        ASSERT_EQ(::stat(copy.path.c_str(), &status), 0);
        const mode_t mode = status.st_mode & 0777;
        EXPECT_EQ(mode & (S_IRUSR | S_IRGRP | S_IROTH), S_IRUSR | S_IRGRP | S_IROTH)
            << std::oct << mode;
        EXPECT_EQ(mode & (S_IWGRP | S_IWOTH), 0u) << std::oct << mode;
        EXPECT_TRUE(mode & S_IWUSR) << std::oct << mode;
    }
}

}  // namespace
}  // namespace bm::test
