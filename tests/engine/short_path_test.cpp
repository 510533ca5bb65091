/*
 * Checks existingPathOrEmpty: for a folder or file that is there, with or without a trailing slash
 * or blanks in its name, it returns the path as given; for an empty path, an absent name, an
 * absent name with a trailing slash or a path below a plain file it returns an empty string.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/file_ops.h"
#include "support/temp_folder.h"

namespace bm::test {
namespace {

TEST(ShortPath, IsThePathItselfWhenSomethingIsThere) {
    TempFolder folder;
    std::filesystem::create_directory(folder.file("long folder name ~ with blanks"));
    writeFile(folder.file("temp.dat"), "x");
    for (const std::string& path :
         {folder.path(), folder.path() + "/", folder.file("long folder name ~ with blanks"),
          folder.file("temp.dat")})
        EXPECT_EQ(existingPathOrEmpty(path), path);
}

TEST(ShortPath, IsEmptyWhenNothingIsThere) {
    TempFolder folder;
    EXPECT_EQ(existingPathOrEmpty(""), "");
    EXPECT_EQ(existingPathOrEmpty(folder.file("absent")), "");
    EXPECT_EQ(existingPathOrEmpty(folder.file("absent/")), "");
    writeFile(folder.file("file"), "x");
    EXPECT_EQ(existingPathOrEmpty(folder.file("file/below")), "");
}

}  // namespace
}  // namespace bm::test
