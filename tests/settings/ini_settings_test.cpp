// brindlemark.ini: defaults, bad values, the round trip, keys of other
// versions, every number at its limits, "--set" assignments, and every
// settings file on a full disk.
#include "settings/ini_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "settings/catalogue_files.h"
#include "settings/ini_setting_table.h"
#include "settings/options_file.h"
#include "settings/whole_file.h"
#include "support/file_size_limit.h"

namespace bm {
namespace {

class IniSettingsTest : public ::testing::Test {
protected:
    std::string path() const { return file("brindlemark.ini"); }
    std::string file(const std::string& name) const {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }
    void write(const std::string& bytes) const { writeFilesWhole({{path(), bytes}}); }
    // Gives "<missing>" when the file is absent, so an absent file never matches expected
    // contents.
    std::string bytes() const { return readWholeFile(path()).value_or("<missing>"); }

    QTemporaryDir m_dir;
};

TEST_F(IniSettingsTest, MissingFileOrKeysGiveTheDefaults) {
    // IniSettings gathers the harvest, book and delivery groups; with no file every field is its
    // default and nothing is reported.
    EXPECT_EQ(loadIniSettings(path()).settings, IniSettings{});
    EXPECT_TRUE(loadIniSettings(path()).problems.empty());
    write("[Harvest]\nConnections=3\n");
    IniSettings expected;
    expected.harvest.connections = 3;
    EXPECT_EQ(loadIniSettings(path()).settings, expected);
    const HarvestSettings defaults;
    EXPECT_EQ(defaults.connections, 8);
    EXPECT_EQ(defaults.buildAttempts, 5);
    EXPECT_EQ(defaults.unmarkedPages, UnmarkedPages::Readable);
    EXPECT_EQ(defaults.oldestArticleDays, 2);
    EXPECT_EQ(defaults.stallSeconds, 60);
    EXPECT_TRUE(defaults.history);
    EXPECT_EQ(defaults.historyDays, 30);
    // FetchSeconds, CycleMinutes, SameStory and Book's Overwrite have fixed defaults too.
    EXPECT_EQ(defaults.fetchSeconds, 120);
    EXPECT_EQ(defaults.cycleMinutes, 30);
    EXPECT_EQ(defaults.sameStory, SameStory::Merge);
    EXPECT_FALSE(BookSettings{}.overwrite);
}

TEST_F(IniSettingsTest, BadValuesAreNamedOnceAndTheDefaultIsUsed) {
    // Nine bad values across two sections, plus HistoryDays with padding, which is trimmed and
    // taken.
    write(
        "[Harvest]\nConnections=33\nBuildAttempts=many\nUnmarkedPages=Everything\n"
        "History=perhaps\nStallSeconds=0\nOldestArticleDays=-1\nHistoryDays= 7 \n"
        "FetchSeconds=3601\nCycleMinutes=1441\n[Book]\nOverwrite=maybe\n");
    const IniSettingsLoad load = loadIniSettings(path());
    IniSettings expected;
    expected.harvest.historyDays = 7;
    // Only HistoryDays differs from the defaults, since every bad key fell back to its default.
    EXPECT_EQ(load.settings, expected);
    // In the order of the table.
    EXPECT_EQ(
        load.problems,
        (std::vector<std::string>{
            "brindlemark.ini: Connections=33 is not a whole number from 1 to 32; 8 is used.",
            "brindlemark.ini: StallSeconds=0 is not a whole number from 1 to 3600; 60 is used.",
            "brindlemark.ini: FetchSeconds=3601 is not a whole number from 1 to 3600; 120 is "
            "used.",
            "brindlemark.ini: CycleMinutes=1441 is not a whole number from 1 to 1440; 30 is "
            "used.",
            "brindlemark.ini: OldestArticleDays=-1 is not a whole number from 0 to 3650; 2 "
            "is used.",
            "brindlemark.ini: UnmarkedPages=Everything is not Readable or TitleOnly; Readable "
            "is used.",
            "brindlemark.ini: History=perhaps is not true or false; true is used.",
            "brindlemark.ini: BuildAttempts=many is not a whole number from 1 to 1000; 5 is "
            "used.",
            "brindlemark.ini: Overwrite=maybe is not true or false; false is used."}));
}

// Every field away from its default, so a setting the table leaves out
// cannot come back.
IniSettings everyFieldChanged() {
    IniSettings settings;
    HarvestSettings& h = settings.harvest;
    h.connections = 16;
    h.buildAttempts = 2;
    h.unmarkedPages = UnmarkedPages::TitleOnly;
    h.oldestArticleDays = 0;
    h.stallSeconds = 5;
    h.caFile = "/etc/ssl/my, own CA.pem";
    h.history = false;
    h.historyDays = 90;
    h.fetchSeconds = 600;
    h.cycleMinutes = 45;
    h.sameStory = SameStory::Keep;
    settings.book.overwrite = true;
    DeliverySettings& d = settings.delivery;
    // Values with commas, quotes, semicolons, brackets and '#' must read back whole after a save.
    d.mailTo = "reader@kindle.example, second@example.org";
    d.mailFrom = "News <news@example.org>";
    d.smtpServer = "[::1]:587";
    d.smtpSecurity = SmtpSecurity::None;
    d.smtpUser = "me@example.org";
    d.smtpPasswordCommand = "secret-tool lookup service \"mail; news\" user=me";
    d.mailMaxMB = 10;
    d.copyTo = "/media/me/READER #1/news";
    return settings;
}

TEST_F(IniSettingsTest, SavedSettingsReadBackAndKeysOfOtherVersionsStay) {
    write(
        "; written by hand\n[Harvest]\nConnections=2\nFutureKey=kept\nConnections=9\n\n"
        "[Elsewhere]\nColour=blue\n");
    IniSettings settings = everyFieldChanged();
    // Guards the premise that these settings really differ from the defaults, so the round trip
    // proves something.
    ASSERT_NE(settings.harvest, HarvestSettings{});
    saveIniSettings(settings, path());
    EXPECT_EQ(loadIniSettings(path()).settings, settings);
    const std::string saved = bytes();
    EXPECT_NE(saved.find("FutureKey=kept"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Elsewhere]\nColour=blue\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("; written by hand"), std::string::npos) << saved;
    // Sections the file lacked are added, and SmtpSecurity is written in lower case.
    EXPECT_NE(saved.find("\n[Book]\nOverwrite=true\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\n[Delivery]\nMailTo="), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nSmtpSecurity=none\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Connections=9"), std::string::npos) << saved;
    // Both old Connections lines are gone, the repeat included, leaving only the new value.
    EXPECT_EQ(saved.find("Connections=2"), std::string::npos) << saved;
    int round = 0;
    for (const std::string caFile :
         {"", " padded ", "C:\\certs\\\"quoted\".pem", "/caf\xc3\xa9/a;b=c#d.pem"}) {
        // A file of its own each time: QSettings would take an unchanged
        // size and time for an unchanged file.
        const std::string each = file("round" + std::to_string(++round) + ".ini");
        settings.harvest.caFile = caFile;
        saveIniSettings(settings, each);
        EXPECT_EQ(loadIniSettings(each).settings, settings) << caFile;
    }
}

struct LimitCase {
    // A table entry paired with one of its two limits.
    const IniSetting* setting;
    int value;
};

// Every whole-number setting of the table at its least and its greatest value.
std::vector<LimitCase> numberLimits() {
    std::vector<LimitCase> cases;
    for (const IniSetting& setting : iniSettingTable()) {
        if (const auto* number = std::get_if<WholeNumberKind>(&setting.kind)) {
            // Two cases for each whole number, its minimum and its maximum; settings of other
            // kinds are skipped.
            cases.push_back({&setting, number->range.minimum});
            cases.push_back({&setting, number->range.maximum});
        }
    }
    return cases;
}

int numberIn(const IniSetting& setting, const IniSettings& settings) {
    // field.in reads the value from an IniSettings; field.of, used below, gives something
    // assignable to write it.
    return std::get<WholeNumberKind>(setting.kind).field.in(settings);
}

TEST_F(IniSettingsTest, EveryNumberAtItsLimitsIsReadAndSavedWithoutAProblem) {
    // The count pins the table: adding or dropping a number setting changes it and fails here
    // first.
    const std::vector<LimitCase> cases = numberLimits();
    ASSERT_EQ(cases.size(), 2u * 13u);  // seven of [Harvest], five of [Images], one of [Delivery]
    int index = 0;
    for (const LimitCase& c : cases) {
        // qualifiedName gives the Section/Key form, so name is also text that parseIniAssignment
        // accepts.
        const std::string name = qualifiedName(*c.setting) + "=" + std::to_string(c.value);
        const std::string written = file("written" + std::to_string(++index) + ".ini");
        // A file holding only this key, under its own section header.
        writeFilesWhole({{written, "[" + std::string(c.setting->section) + "]\n" + c.setting->key +
                                       "=" + std::to_string(c.value) + "\n"}});
        const IniSettingsLoad load = loadIniSettings(written);
        // GoogleTest streams the message only when the check fails, so front() is reached only
        // when problems is non-empty.
        EXPECT_TRUE(load.problems.empty()) << name << ": " << load.problems.front();
        EXPECT_EQ(numberIn(*c.setting, load.settings), c.value) << name;

        IniSettings settings;
        // Only this one field moves from its default before the save and reload.
        std::get<WholeNumberKind>(c.setting->kind).field.of(settings) = c.value;
        const std::string saved = file("saved" + std::to_string(index) + ".ini");
        saveIniSettings(settings, saved);
        const IniSettingsLoad reload = loadIniSettings(saved);
        EXPECT_TRUE(reload.problems.empty()) << name << ": " << reload.problems.front();
        EXPECT_EQ(reload.settings, settings) << name;
    }
}

TEST_F(IniSettingsTest, EveryNumberJustPastItsLimitsIsRefused) {
    int index = 0;
    for (const LimitCase& c : numberLimits()) {
        const auto& range = std::get<WholeNumberKind>(c.setting->kind).range;
        // One below the minimum, or one above the maximum.
        const int past = c.value == range.minimum ? c.value - 1 : c.value + 1;
        const std::string name = qualifiedName(*c.setting) + "=" + std::to_string(past);
        const std::string written = file("past" + std::to_string(++index) + ".ini");
        // Appended, not added: GCC 12 warns falsely (-Wrestrict) on "[" + string.
        std::string lines = std::string(1, '[').append(c.setting->section).append("]\n");
        lines.append(c.setting->key).append("=").append(std::to_string(past)).append("\n");
        writeFilesWhole({{written, lines}});
        const IniSettingsLoad load = loadIniSettings(written);
        // The value is reported once and replaced by the default, and the same text given as an
        // assignment is refused.
        EXPECT_EQ(load.problems.size(), 1u) << name;
        EXPECT_EQ(numberIn(*c.setting, load.settings), range.defaultValue) << name;
        EXPECT_THROW(parseIniAssignment(name), Failure) << name;
    }
}

struct AssignmentCase {
    std::string text;
    // The sentence of the refusal; empty: taken, with value.
    std::string refusal;
    // Defaults to empty, so refused cases need not give it.
    std::string value = {};
};

TEST_F(IniSettingsTest, AssignmentsAreCheckedAgainstTheTable) {
    // A readable file for the CaFile cases that must be accepted.
    writeFilesWhole({{file("ca.pem"), "certificates"}});
    const std::string ca = file("ca.pem");
    const std::string folder = m_dir.path().toStdString();
    // Refused: out of range, not a whole number, empty, a fraction, eleven digits; a wrong word
    // for a true/false or a choice; a CaFile that is missing or a folder; an unknown key, a key
    // under another section; no slash or no equals sign. Taken: section and key in any case,
    // values trimmed, true/false words in any case and 1, choices in any case, each turned into
    // its written spelling.
    const std::vector<AssignmentCase> cases = {
        {"Harvest/Connections=33", "Harvest/Connections takes a whole number from 1 to 32."},
        {"Harvest/Connections=0", "Harvest/Connections takes a whole number from 1 to 32."},
        {"Harvest/Connections=ten", "Harvest/Connections takes a whole number from 1 to 32."},
        {"Harvest/Connections=", "Harvest/Connections takes a whole number from 1 to 32."},
        {"Harvest/Connections=4.5", "Harvest/Connections takes a whole number from 1 to 32."},
        {"Harvest/CycleMinutes=99999999999",
         "Harvest/CycleMinutes takes a whole number from 1 to 1440."},
        {"Harvest/History=perhaps", "Harvest/History takes true or false."},
        {"Book/Overwrite=", "Book/Overwrite takes true or false."},
        {"Harvest/UnmarkedPages=Everything", "Harvest/UnmarkedPages takes Readable or TitleOnly."},
        {"Harvest/CaFile=" + file("missing.pem"),
         "Harvest/CaFile takes a readable file, or nothing."},
        {"Harvest/CaFile=" + folder, "Harvest/CaFile takes a readable file, or nothing."},
        {"Harvest/Nothing=1", "Harvest/Nothing is no setting of brindlemark.ini."},
        {"Book/Connections=3", "Book/Connections is no setting of brindlemark.ini."},
        {"Connections=3", "Connections=3 is not Section/Key=VALUE."},
        {"Harvest/Connections", "Harvest/Connections is not Section/Key=VALUE."},
        {"Harvest/Connections=32", "", "32"},
        {"harvest/connections= 1 ", "", "1"},
        {"Harvest/OldestArticleDays=0", "", "0"},
        {"Book/Overwrite=1", "", "true"},
        {"Book/Overwrite=FALSE", "", "false"},
        {"Harvest/UnmarkedPages=titleonly", "", "TitleOnly"},
        {"Harvest/SameStory=KEEP", "", "keep"},
        {"Harvest/SameStory=merge", "", "merge"},
        {"Harvest/SameStory=drop", "Harvest/SameStory takes merge or keep."},
        {"Harvest/CaFile=", "", ""},
        {"Harvest/CaFile=" + ca, "", ca},
        {"Harvest/CaFile=ca.pem", "", ca},  // from the current folder
        {"Delivery/SmtpSecurity=ssl", "Delivery/SmtpSecurity takes starttls, tls or none."},
        {"Delivery/SmtpSecurity=STARTTLS", "", "starttls"},
        {"delivery/smtpsecurity=None", "", "none"},
        {"Delivery/MailMaxMB=0", "Delivery/MailMaxMB takes a whole number from 1 to 1024."},
        {"Delivery/MailMaxMB=1024", "", "1024"},
        {"Delivery/MailTo= a@example.org, b@example.org ", "", "a@example.org, b@example.org"},
        {"Delivery/MailTo=a@example.org\nb@example.org", "Delivery/MailTo takes one line of text."},
        {"Delivery/SmtpPasswordCommand=pass show mail/news", "", "pass show mail/news"},
        {"Delivery/CopyTo=", "", ""},
        {"Delivery/Password=secret", "Delivery/Password is no setting of brindlemark.ini."},
    };
    // The relative "ca.pem" case resolves against the current folder, so the test moves into its
    // temporary folder and returns afterwards; only non-fatal checks run in between, so the
    // restore is always reached.
    const QString before = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    for (const AssignmentCase& c : cases) {
        // Each case either parses, which it must be expected to with that value, or throws a
        // Failure whose description is the whole refusal sentence and whose number is kRefused.
        try {
            const IniAssignment assignment = parseIniAssignment(c.text);
            EXPECT_EQ(c.refusal, "") << c.text;
            EXPECT_EQ(assignment.value, c.value) << c.text;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.description(), c.refusal) << c.text;
            EXPECT_EQ(failure.number(), failure::kRefused) << c.text;
        }
    }
    QDir::setCurrent(before);
}

TEST_F(IniSettingsTest, AssignedValuesChangeOnlyTheirOwnLines) {
    // A CRLF file with a comment, a key no setting reads, a blank line and a foreign section.
    write("; mine\r\n[Harvest]\r\nConnections=3\r\nFuture=kept\r\n\r\n[Elsewhere]\r\nA=b\r\n");
    // Assignments apply in order, so the second Connections wins. StallSeconds joins the end of
    // [Harvest], before its blank line, and [Book], absent before, is appended after a blank line,
    // all with CRLF like the rest of the file.
    writeIniValues(
        {parseIniAssignment("Harvest/Connections=5"), parseIniAssignment("Book/Overwrite=true"),
         parseIniAssignment("Harvest/StallSeconds=7"), parseIniAssignment("Harvest/Connections=6")},
        path());
    EXPECT_EQ(bytes(),
              "; mine\r\n[Harvest]\r\nConnections=6\r\nFuture=kept\r\nStallSeconds=7\r\n\r\n"
              "[Elsewhere]\r\nA=b\r\n\r\n[Book]\r\nOverwrite=true\r\n");
    IniSettings expected;
    expected.harvest.connections = 6;
    expected.harvest.stallSeconds = 7;
    expected.book.overwrite = true;
    // Read back, only the three assigned values differ from the defaults.
    EXPECT_EQ(loadIniSettings(path()).settings, expected);
}

TEST_F(IniSettingsTest, SettingsFilesOnAFullDiskKeepTheirOldContents) {
    // Each file is first saved small and valid, to be compared after the failed saves.
    Options options;
    options.bookTitle = "Old";
    saveOptions(options, file("options.dat"));
    IniSettings ini;
    ini.harvest.connections = 4;
    saveIniSettings(ini, path());
    SiteCatalogue catalogue;
    catalogue.rows = {{"Old", "http://old.example/", "http://old.example/a/"}};
    saveCatalogueFiles(catalogue, m_dir.path().toStdString());
    const auto before = [&] {
        return std::vector<std::optional<std::string>>{
            readWholeFile(file("options.dat")), readWholeFile(path()),
            readWholeFile(file("news.txt")), readWholeFile(file("user.txt"))};
    };
    const auto old = before();

    options.bookTitle = std::string(4000, 'N');
    ini.harvest.caFile = std::string(4000, 'c');
    catalogue.rows.push_back({std::string(4000, 'x'), "http://new.example/", "m"});
    catalogue.queue = {{catalogue.rows[1].name, 1}};
    {
        // Each save below carries a 4000-character value, far past 512, so each must throw and
        // leave its file as it was.
        const test::FileSizeLimit fullDisk(512);
        EXPECT_THROW(saveOptions(options, file("options.dat")), Failure);
        EXPECT_THROW(saveIniSettings(ini, path()), Failure);
        // A table entry and a value brace-initialise an assignment directly, so this second way of
        // writing brindlemark.ini is also tried inside the limit.
        EXPECT_THROW(
            writeIniValues({{findIniSetting("Harvest", "CaFile"), ini.harvest.caFile}}, path()),
            Failure);
        EXPECT_THROW(saveCatalogueFiles(catalogue, m_dir.path().toStdString()), Failure);
    }
    // All four files are unchanged, brindlemark.ini included, after both ways of writing it
    // failed.
    EXPECT_EQ(before(), old);
    Options loaded;
    EXPECT_TRUE(loadOptions(loaded, file("options.dat")).found);
    EXPECT_EQ(loaded.bookTitle, "Old");
    EXPECT_EQ(loadIniSettings(path()).settings.harvest.connections, 4);
}

}  // namespace
}  // namespace bm
