// brindlemark.ini: defaults, bad values, the round trip, keys of other
// versions, and every settings file on a full disk.
#include "settings/harvest_settings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "settings/catalogue_files.h"
#include "settings/options_file.h"
#include "settings/whole_file.h"
#include "support/file_size_limit.h"

namespace bm {
namespace {

class HarvestSettingsTest : public ::testing::Test {
protected:
    // Each test gets its own empty temporary folder, so the file starts out missing.
    std::string path() const { return m_dir.filePath("brindlemark.ini").toStdString(); }
    std::string file(const char* name) const { return m_dir.filePath(name).toStdString(); }
    void write(const std::string& bytes) const { writeFilesWhole({{path(), bytes}}); }

    QTemporaryDir m_dir;
};

TEST_F(HarvestSettingsTest, MissingFileOrKeysGiveTheDefaults) {
    // A missing file is no problem; it only gives the defaults.
    EXPECT_EQ(loadHarvestSettings(path()).settings, HarvestSettings{});
    EXPECT_TRUE(loadHarvestSettings(path()).problems.empty());
    // Keys left out keep their defaults.
    write("[Harvest]\nConnections=3\n");
    HarvestSettings expected;
    expected.connections = 3;
    EXPECT_EQ(loadHarvestSettings(path()).settings, expected);
    const HarvestSettings defaults;
    EXPECT_EQ(defaults.connections, 8);
    EXPECT_EQ(defaults.buildAttempts, 5);
    EXPECT_EQ(defaults.unmarkedPages, UnmarkedPages::Readable);
    EXPECT_EQ(defaults.oldestArticleDays, 2);
    EXPECT_EQ(defaults.stallSeconds, 60);
    EXPECT_TRUE(defaults.history);
    EXPECT_EQ(defaults.historyDays, 30);
}

TEST_F(HarvestSettingsTest, BadValuesAreNamedOnceAndTheDefaultIsUsed) {
    // Every key is bad except HistoryDays, whose spaces are trimmed, so 7 is taken.
    write(
        "[Harvest]\nConnections=33\nBuildAttempts=many\nUnmarkedPages=Everything\n"
        "History=perhaps\nStallSeconds=0\nOldestArticleDays=-1\nHistoryDays= 7 \n");
    const HarvestSettingsLoad load = loadHarvestSettings(path());
    HarvestSettings expected;
    expected.historyDays = 7;
    EXPECT_EQ(load.settings, expected);
    // Each message names the key, its text, the rule and the default used. They do not follow the
    // file's order, which puts History before StallSeconds and OldestArticleDays.
    EXPECT_EQ(
        load.problems,
        (std::vector<std::string>{
            "brindlemark.ini: Connections=33 is not a whole number from 1 to 32; 8 is used.",
            "brindlemark.ini: BuildAttempts=many is not a whole number from 1 to 1000; 5 is "
            "used.",
            "brindlemark.ini: UnmarkedPages=Everything is not Readable or TitleOnly; Readable "
            "is used.",
            "brindlemark.ini: OldestArticleDays=-1 is not a whole number from 0 to 3650; 2 "
            "is used.",
            "brindlemark.ini: StallSeconds=0 is not a whole number from 1 to 3600; 60 is used.",
            "brindlemark.ini: History=perhaps is not true or false; true is used."}));
}

TEST_F(HarvestSettingsTest, SavedSettingsReadBackAndKeysOfOtherVersionsStay) {
    // The hand-written file carries a comment, a key no field reads, a repeated key and a foreign
    // section. Saving must keep the comment, the unknown key and the foreign section, and drop the
    // stale Connections lines.
    write(
        "; written by hand\n[Harvest]\nConnections=2\nFutureKey=kept\nConnections=9\n\n"
        "[Elsewhere]\nColour=blue\n");
    HarvestSettings settings;
    settings.connections = 16;
    settings.buildAttempts = 2;
    settings.unmarkedPages = UnmarkedPages::TitleOnly;
    settings.oldestArticleDays = 0;
    settings.stallSeconds = 5;
    settings.caFile = "/etc/ssl/my, own CA.pem";
    settings.history = false;
    settings.historyDays = 90;
    saveHarvestSettings(settings, path());
    EXPECT_EQ(loadHarvestSettings(path()).settings, settings);
    const std::string bytes = readWholeFile(path()).value_or("");
    EXPECT_NE(bytes.find("FutureKey=kept"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("[Elsewhere]"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("Colour=blue"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("; written by hand"), std::string::npos) << bytes;
    // Connections is written as 16, so the old 9 is gone.
    EXPECT_EQ(bytes.find("Connections=9"), std::string::npos) << bytes;
    // CaFile values that need quoting or escaping: empty, padded, backslashes with quotes, and
    // UTF-8 with ;, = and #. Each is saved and read back unchanged.
    for (const std::string caFile :
         {"", " padded ", "C:\\certs\\\"quoted\".pem", "/caf\xc3\xa9/a;b=c#d.pem"}) {
        settings.caFile = caFile;
        saveHarvestSettings(settings, path());
        EXPECT_EQ(loadHarvestSettings(path()).settings.caFile, caFile) << caFile;
    }
}

TEST_F(HarvestSettingsTest, SettingsFilesOnAFullDiskKeepTheirOldContents) {
    // Every file is first saved small and valid, so there are old contents to compare with after
    // the failures.
    Options options;
    options.bookTitle = "Old";
    saveOptions(options, file("options.dat"));
    HarvestSettings harvest;
    harvest.connections = 4;
    saveHarvestSettings(harvest, path());
    SiteCatalogue catalogue;
    catalogue.rows = {{"Old", "http://old.example/", "http://old.example/a/"}};
    saveCatalogueFiles(catalogue, m_dir.path().toStdString());
    const auto before = [&] {
        return std::vector<std::optional<std::string>>{
            readWholeFile(file("options.dat")), readWholeFile(path()),
            readWholeFile(file("news.txt")), readWholeFile(file("user.txt"))};
    };
    const auto old = before();

    // Each new value is 4000 characters, far beyond 512, so every save inside the limit's scope
    // must throw.
    options.bookTitle = std::string(4000, 'N');
    harvest.caFile = std::string(4000, 'c');
    catalogue.rows.push_back({std::string(4000, 'x'), "http://new.example/", "m"});
    // The queue names the long row, so user.txt would grow as well.
    catalogue.queue = {{catalogue.rows[1].name, 1}};
    {
        const test::FileSizeLimit fullDisk(512);
        EXPECT_THROW(saveOptions(options, file("options.dat")), Failure);
        EXPECT_THROW(saveHarvestSettings(harvest, path()), Failure);
        EXPECT_THROW(saveCatalogueFiles(catalogue, m_dir.path().toStdString()), Failure);
    }
    // After the failures every file is byte for byte as before, and the old values still load.
    EXPECT_EQ(before(), old);
    Options loaded;
    EXPECT_TRUE(loadOptions(loaded, file("options.dat")).found);
    EXPECT_EQ(loaded.bookTitle, "Old");
    EXPECT_EQ(loadHarvestSettings(path()).settings.connections, 4);
}

}  // namespace
}  // namespace bm
