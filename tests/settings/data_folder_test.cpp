#include "settings/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

class DataFolderTest : public testing::Test {
protected:
    void TearDown() override { unsetenv("BRINDLEMARK_HOME"); }
};

TEST_F(DataFolderTest, TheEnvironmentNamesTheFolderWithoutTrailingSlash) {
    setenv("BRINDLEMARK_HOME", "/srv/bm//", 1);
    EXPECT_EQ(bm::dataFolder(), "/srv/bm");
    EXPECT_EQ(bm::dataFile("news.txt"), "/srv/bm/news.txt");
}

TEST_F(DataFolderTest, OtherwiseTheExecutablesFolder) {
    setenv("BRINDLEMARK_HOME", "", 1);
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(bm::dataFolder(), exe.parent_path().string());
    unsetenv("BRINDLEMARK_HOME");
    EXPECT_EQ(bm::dataFile("options.dat"), exe.parent_path().string() + "/options.dat");
}

}  // namespace
