/*
 * Tests where the program keeps its data. dataFolder follows BRINDLEMARK_HOME and XDG_DATA_HOME
 * from the environment, chooseDataFolder picks among the places in a DataFolderPlaces in a fixed
 * order of preference, and createPrivateFolder makes a folder, with any missing parents, that only
 * its owner can use.
 */
#include "settings/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>

#include "settings/private_files.h"

namespace {

class DataFolderTest : public testing::Test {
protected:
    // setenv changes the whole process, so both variables are cleared after every test in this
    // fixture.
    void TearDown() override {
        unsetenv("BRINDLEMARK_HOME");
        unsetenv("XDG_DATA_HOME");
    }
};

TEST_F(DataFolderTest, TheEnvironmentNamesTheFolderWithoutTrailingSlash) {
    // Both trailing slashes go, not just one.
    setenv("BRINDLEMARK_HOME", "/srv/bm//", 1);
    EXPECT_EQ(bm::dataFolder(), "/srv/bm");
    EXPECT_EQ(bm::dataFile("news.txt"), "/srv/bm/news.txt");
}

// The test's own folder is a build folder, no portable install.
TEST_F(DataFolderTest, OtherwiseTheUsersFolderWhichIsNotMadeByAsking) {
    QTemporaryDir xdg;
    setenv("XDG_DATA_HOME", xdg.path().toLocal8Bit().constData(), 1);
    // An empty override counts as none.
    setenv("BRINDLEMARK_HOME", "", 1);
    const std::string users = xdg.path().toStdString() + "/brindlemark";
    EXPECT_EQ(bm::dataFolder(), users);
    unsetenv("BRINDLEMARK_HOME");
    EXPECT_EQ(bm::dataFile("options.dat"), users + "/options.dat");
    // Asking for the folder or for a file in it creates nothing.
    EXPECT_FALSE(std::filesystem::exists(users));
}

TEST_F(DataFolderTest, APrivateFolderIsMadeOwnerOnlyAndAnExistingOneKeepsItsModes) {
    QTemporaryDir place;
    const std::string made = place.path().toStdString() + "/a/b/brindlemark";
    const std::string existing = place.path().toStdString() + "/shared";
    std::filesystem::create_directory(existing);
    std::filesystem::permissions(existing, std::filesystem::perms(0755));
    // With umask 022 a plain mkdir would give 0755, but the check below needs 0700; the umask is
    // put back straight after.
    const mode_t umaskBefore = ::umask(022);
    EXPECT_TRUE(bm::createPrivateFolder(made));
    EXPECT_TRUE(bm::createPrivateFolder(existing));
    ::umask(umaskBefore);
    EXPECT_EQ(std::filesystem::status(made).permissions(), std::filesystem::perms(0700));
    EXPECT_EQ(std::filesystem::status(existing).permissions(), std::filesystem::perms(0755));
    // A folder that cannot be made under /proc gives false rather than throwing.
    EXPECT_FALSE(bm::createPrivateFolder("/proc/brindlemark"));
}

TEST(DataFolderChoice, TheOverrideThenAPortableProgramFolderThenTheUsersFolder) {
    const std::string users = "/home/u/.local/share/brindlemark";
    struct Case {
        const char* what;
        bm::DataFolderPlaces places;
        std::string chosen;
    };
    // The two bools follow the case names: the first marks a portable install, the second that the
    // program folder is writable. The program folder is chosen only when both hold or there is no
    // home, and trailing slashes are trimmed from the chosen folder.
    const std::vector<Case> cases = {
        {"override", {"/srv/bm/", "/opt/bm", true, true, users}, "/srv/bm"},
        {"portable", {"", "/opt/bm/", true, true, users}, "/opt/bm"},
        {"no portable mark (a build folder)", {"", "/opt/bm", false, true, users}, users},
        {"portable, not writable", {"", "/opt/bm", true, false, users}, users},
        {"neither, not writable", {"", "/usr/local/bin", false, false, users}, users},
        // Without a home there is nowhere else to go.
        {"no home", {"", "/usr/local/bin", false, false, ""}, "/usr/local/bin"},
    };
    for (const Case& c : cases) EXPECT_EQ(bm::chooseDataFolder(c.places), c.chosen) << c.what;
}

TEST(DataFolderChoice, TheUsersFolderFollowsXdgDataHome) {
    setenv("XDG_DATA_HOME", "/tmp/bm-xdg-data", 1);
    EXPECT_EQ(bm::userDataFolder(), "/tmp/bm-xdg-data/brindlemark");
    // This test is outside the fixture, so it clears the variable itself.
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
