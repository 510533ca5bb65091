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

namespace {

TEST(DataFolderChoice, TheOverrideThenAWritableProgramFolderThenTheUsersFolder) {
    EXPECT_EQ(bm::chooseDataFolder("/srv/bm/", "/opt/bm", true, "/home/u/.local/share/brindlemark"),
              "/srv/bm");
    EXPECT_EQ(bm::chooseDataFolder("", "/opt/bm", true, "/home/u/.local/share/brindlemark"),
              "/opt/bm");
    EXPECT_EQ(bm::chooseDataFolder("", "/usr/local/bin", false, "/home/u/.local/share/brindlemark"),
              "/home/u/.local/share/brindlemark");
    // Without a home there is nowhere else to go.
    EXPECT_EQ(bm::chooseDataFolder("", "/usr/local/bin", false, ""), "/usr/local/bin");
}

TEST(DataFolderChoice, TheUsersFolderFollowsXdgDataHome) {
    setenv("XDG_DATA_HOME", "/tmp/bm-xdg-data", 1);
    EXPECT_EQ(bm::userDataFolder(), "/tmp/bm-xdg-data/brindlemark");
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
