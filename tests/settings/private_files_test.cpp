// Every file the program writes in the data folder is its owner's alone,
// whatever the umask and the modes of the file it replaces.
#include "settings/private_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>
#include <functional>

#include "settings/catalogue_files.h"
#include "settings/delivery_history.h"
#include "settings/index_validators.h"
#include "settings/ini_settings.h"
#include "settings/options_file.h"
#include "settings/whole_file.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

// The umask of a user who shares files with the group and the world.
class SharingUmask {
public:
    // A umask of 022 would leave new files at 0644. The old mask is restored in the destructor, so
    // later tests see the one they started with.
    SharingUmask() : m_before(::umask(022)) {}
    ~SharingUmask() { ::umask(m_before); }

private:
    mode_t m_before;
};

// fs::status follows symbolic links, so this reports the modes of the target.
fs::perms modesOf(const std::string& path) {
    return fs::status(path).permissions();
}

// files lists every file one write produces; the catalogue writes two.
struct Save {
    std::vector<const char*> files;
    std::function<void(const std::string& folder)> write;
};

TEST(PrivateFiles, EverySavedFileIsTheOwnersAloneAlsoWhenItReplacesAWiderOne) {
    const std::vector<Save> saves = {
        {{"options.dat"},
         [](const std::string& folder) {
             Options options;
             options.proxyServer = "user:secret@proxy:3128";
             saveOptions(options, folder + "/options.dat");
         }},
        {{"brindlemark.ini"},
         [](const std::string& folder) {
             saveIniSettings(IniSettings{}, folder + "/brindlemark.ini");
         }},
        {{"news.txt", "user.txt"},
         [](const std::string& folder) {
             SiteCatalogue catalogue;
             catalogue.rows = {{"North", "http://n/", "n/"}};
             catalogue.queue = {{"North", 0}};
             saveCatalogueFiles(catalogue, folder);
         }},
        {{"history.txt"},
         [](const std::string& folder) {
             DeliveryHistory history;
             history.add({"http://n/1"}, {2001, 3, 5});
             history.save(folder + "/history.txt");
         }},
        {{"validators.txt"},
         [](const std::string& folder) {
             saveIndexValidators(folder + "/validators.txt", {{"http://n/", {"\"1\"", ""}}});
         }},
    };
    const SharingUmask umask;
    // The first pass saves into an empty folder. The second pass first writes each file at 0644,
    // to check that a save resets modes instead of inheriting them.
    for (const bool replacing : {false, true}) {
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        for (const Save& save : saves) {
            for (const char* file : save.files) {
                // Pre-creation happens only in the replacing pass.
                if (!replacing) continue;
                writeFilesWhole({{folder + "/" + file, "old"}});
                fs::permissions(folder + "/" + file, fs::perms(0644));
            }
            save.write(folder);
            // The modes must be exactly 0600, owner read and write, for each file of each save in
            // both passes.
            for (const char* file : save.files)
                EXPECT_EQ(modesOf(folder + "/" + file), fs::perms(0600))
                    << file << (replacing ? " replacing a 0644 file" : " new");
        }
    }
}

TEST(PrivateFiles, AFileMadeOwnerOnlyLosesTheModesOfOthers) {
    QTemporaryDir dir;
    const std::string lock = dir.filePath("brindlemark.lock").toStdString();
    writeFilesWhole({{lock, "1\nbrindlemark\n"}});
    fs::permissions(lock, fs::perms(0664));
    // Group write and other read are removed as well, leaving 0600. A path that does not exist
    // returns false.
    EXPECT_TRUE(makeOwnerOnly(lock));
    EXPECT_EQ(modesOf(lock), fs::perms(0600));
    EXPECT_FALSE(makeOwnerOnly(dir.filePath("absent").toStdString()));
}

}  // namespace
}  // namespace bm
