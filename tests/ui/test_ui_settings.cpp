// The Settings dialog over brindlemark.ini, on its own and opened from the
// main window's "Settings..." button.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QtTest>
#include <functional>
#include <vector>

#include "program_harness.h"
#include "settings/ini_setting_table.h"
#include "settings/ini_settings.h"
#include "ui/settings_dialog.h"

using namespace bm;
using namespace bm::test;

// Lets NumberSetting serve as a QFETCH column type in the range test's data rows.
Q_DECLARE_METATYPE(bm::NumberSetting)

namespace {

// Replaces a box's text as typing does, one key at a time.
void typeInto(QAbstractSpinBox* box, const QString& text) {
    // Select all and Backspace empty the box first, so the typed keys replace the value rather
    // than being inserted into it. An empty text leaves the box empty, which the range test uses
    // for "nothing at all".
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

void typeInto(QLineEdit* box, const QString& text) {
    box->clear();
    QTest::keyClicks(box, text);
}

// A file that cannot be opened gives "<missing>", never an empty string that could pass for an
// empty file.
std::string readBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
}

// A program whose transfer hook records what it is handed.
struct SettingsRig {
    // The program is built before the data folder is filled. The default options.dat keeps the
    // start from being a first run.
    SettingsRig() {
        makeProgram();
        // Not a first run: no greeting among the messages.
        h.home.write("options.dat", optionsDat({}));
    }

    // The transfer hook appends each HarvestSettings it is handed to handed. Each new controller
    // gets a hook that writes into the same vector, so counts add up across restarts.
    void makeProgram() {
        h.makeController([this](const HarvestSettings& s) { handed.push_back(s); });
    }

    // The program ends, and starts again on the same data folder.
    bool restart() {
        // A new controller replaces the old one on the same data folder, and startUp reads the
        // settings file again.
        makeProgram();
        return h.startUp({});
    }

    std::string iniPath() const { return h.home.file(kHarvestSettingsFileName); }

    // Clicks "Settings..." and runs drive on the dialog once it is up; the
    // click returns when the dialog has closed. False if none came up.
    bool withDialog(const std::function<void(SettingsDialog&)>& drive) {
        // The click runs the dialog modally, so drive is queued with a zero-time timer. The timer
        // fires inside the dialog's event loop and finds the dialog among the window's children.
        // If no dialog is found, came stays false and drive is not run.
        bool came = false;
        QTimer::singleShot(0, &h.window(), [&] {
            auto* dialog = h.window().findChild<SettingsDialog*>();
            if (!dialog) return;
            came = true;
            drive(*dialog);
            // Whatever drive left open is closed, so the click returns.
            if (dialog->isVisible()) dialog->reject();
        });
        // Returns only once the dialog has closed.
        h.click("settingsButton");
        return came;
    }

    Harness h;
    std::vector<HarvestSettings> handed;
};

// Every [Harvest] key with a value other than its default, an unknown key, and another section.
// The unknown key and section show that OK rewrites only what it owns. @CA@ is replaced with a
// real readable file, because the dialog refuses a certificates file it cannot read. History=false
// starts the days box disabled.
const char* const kIniInput =
    "[Harvest]\n"
    "Connections=3\n"
    "BuildAttempts=7\n"
    "UnmarkedPages=TitleOnly\n"
    "OldestArticleDays=5\n"
    "StallSeconds=90\n"
    "CaFile=@CA@\n"
    "History=false\n"
    "HistoryDays=12\n"
    "Future=kept\n"
    "\n"
    "[Elsewhere]\n"
    "Colour=blue\n";

}  // namespace

// QtTest runs these private slots in declaration order, each one on a rig of its own.
class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void dialogShowsTheFileAndOkWritesItWholeForProgramAndTransfer();
    void cancelChangesNothing();
    void numberBoxesTakeOnlyTheirRange_data();
    void numberBoxesTakeOnlyTheirRange();
    void everyNumberAtItsLimitsSurvivesOkAndTheNextStart_data();
    void everyNumberAtItsLimitsSurvivesOkAndTheNextStart();
    void newSettingsReachTheFileTheProgramAndTheCycle();
    void aWriteFailureIsShownAndTheDialogStaysOpen();
    void aCertificatesFileMustBeReadable();
    void settingsIsLockedWhileACycleRuns();
};

// Both certificate files exist, so the certificates check passes for the starting file and for the
// edited one.
void SettingsTest::dialogShowsTheFileAndOkWritesItWholeForProgramAndTransfer() {
    SettingsRig rig;
    rig.h.home.write("ca.pem", "certificates");
    rig.h.home.write("other.pem", "certificates");
    QString ini = QString::fromLatin1(kIniInput);
    ini.replace("@CA@", QString::fromStdString(rig.h.home.file("ca.pem")));
    rig.h.home.write(kHarvestSettingsFileName, ini.toStdString());
    QVERIFY(rig.h.startUp({}));
    // Start-up hands the loaded settings to the transfer once, so a second handoff can only come
    // from OK.
    QCOMPARE(rig.handed.size(), std::size_t(1));

    IniSettings shown;
    bool modal = false;
    bool daysFollowTheBox = false;
    // The days box is checked before and after the history box is clicked: it must be disabled
    // while history is off and enabled once it is on.
    QVERIFY(rig.withDialog([&](SettingsDialog& dialog) {
        modal = dialog.isVisible() && dialog.isModal();
        // The snapshot is taken before any edit, so it shows what the dialog read from the file.
        shown = dialog.settings();
        auto* history = child<QCheckBox>(dialog, "historyBox");
        auto* days = child<QSpinBox>(dialog, "historyDaysBox");
        daysFollowTheBox = !days->isEnabled();
        history->click();
        daysFollowTheBox = daysFollowTheBox && days->isEnabled();
        typeInto(child<QSpinBox>(dialog, "connectionsBox"), "12");
        typeInto(child<QSpinBox>(dialog, "buildAttemptsBox"), "2");
        typeInto(child<QSpinBox>(dialog, "stallSecondsBox"), "45");
        typeInto(child<QSpinBox>(dialog, "oldestArticleDaysBox"), "0");
        typeInto(days, "60");
        // Place 0 of the unmarked-pages combo is UnmarkedPages::Readable.
        child<QComboBox>(dialog, "unmarkedPagesBox")->setCurrentIndex(0);
        typeInto(child<QLineEdit>(dialog, "caFileEdit"),
                 QString::fromStdString(rig.h.home.file("other.pem")));
        child<QPushButton>(dialog, "okButton")->click();
    }));
    QVERIFY(modal);
    QVERIFY(daysFollowTheBox);
    HarvestSettings fromFile;
    fromFile.connections = 3;
    fromFile.buildAttempts = 7;
    fromFile.unmarkedPages = UnmarkedPages::TitleOnly;
    fromFile.oldestArticleDays = 5;
    fromFile.stallSeconds = 90;
    fromFile.caFile = rig.h.home.file("ca.pem");
    fromFile.history = false;
    fromFile.historyDays = 12;
    QCOMPARE(shown.harvest, fromFile);
    QVERIFY(rig.h.dialogs.messages.isEmpty());

    // Field order: connections, build attempts, unmarked pages, oldest article days, stall
    // seconds, certificates file, history, history days. The values match the edits made in the
    // dialog.
    const HarvestSettings edited{
        12, 2, UnmarkedPages::Readable, 0, 45, rig.h.home.file("other.pem"), true, 60};
    const IniSettingsLoad load = loadIniSettings(rig.iniPath());
    QCOMPARE(load.settings.harvest, edited);
    QVERIFY(load.problems.empty());
    // The unknown key and the other section are still in the rewritten file.
    QSettings kept(QString::fromStdString(rig.iniPath()), QSettings::IniFormat);
    QCOMPARE(kept.value("Harvest/Future").toString(), QStringLiteral("kept"));
    QCOMPARE(kept.value("Elsewhere/Colour").toString(), QStringLiteral("blue"));
    QCOMPARE(rig.h.controller->state().iniSettings().harvest, edited);
    // One handoff at start, one after OK, and the second one carries the edited settings.
    QCOMPARE(rig.handed.size(), std::size_t(2));
    QCOMPARE(rig.handed.back(), edited);
    // The closed dialog no longer exists as a child of the window.
    QVERIFY(rig.h.window().findChildren<SettingsDialog*>().isEmpty());
}

void SettingsTest::cancelChangesNothing() {
    SettingsRig rig;
    rig.h.home.write(kHarvestSettingsFileName, "[Harvest]\nConnections=3\nFuture=kept\n");
    QVERIFY(rig.h.startUp({}));
    const HarvestSettings before = rig.h.controller->state().iniSettings().harvest;
    QVERIFY(rig.withDialog([&](SettingsDialog& dialog) {
        typeInto(child<QSpinBox>(dialog, "connectionsBox"), "20");
        child<QCheckBox>(dialog, "historyBox")->click();
        child<QPushButton>(dialog, "cancelButton")->click();
    }));
    // The file is compared byte for byte, so Cancel wrote nothing at all.
    QCOMPARE(readBytes(rig.iniPath()), std::string("[Harvest]\nConnections=3\nFuture=kept\n"));
    QCOMPARE(rig.h.controller->state().iniSettings().harvest, before);
    // Only the start-up handoff: the transfer was not given the cancelled edits.
    QCOMPARE(rig.handed.size(), std::size_t(1));
}

// One row per number box. The box's object name is the row's name plus "Box", and NumberSetting
// gives the limits and the default.
void SettingsTest::numberBoxesTakeOnlyTheirRange_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<NumberSetting>("setting");
    QTest::newRow("connections") << "connections" << kConnectionsSetting;
    QTest::newRow("buildAttempts") << "buildAttempts" << kBuildAttemptsSetting;
    QTest::newRow("oldestArticleDays") << "oldestArticleDays" << kOldestArticleDaysSetting;
    QTest::newRow("stallSeconds") << "stallSeconds" << kStallSecondsSetting;
    QTest::newRow("historyDays") << "historyDays" << kHistoryDaysSetting;
    QTest::newRow("fetchSeconds") << "fetchSeconds" << kFetchSecondsSetting;
    QTest::newRow("cycleMinutes") << "cycleMinutes" << kCycleMinutesSetting;
    QTest::newRow("mailMaxMB") << "mailMaxMB" << kMailMaxMBSetting;
}

void SettingsTest::numberBoxesTakeOnlyTheirRange() {
    QFETCH(QString, name);
    QFETCH(NumberSetting, setting);
    // The dialog is built directly on a started controller rather than opened from the window.
    Harness h;
    h.home.write("options.dat", optionsDat({}));
    QVERIFY(h.controller->startUp({}));
    const TestHome& home = h.home;
    FakeDialogs& dialogs = h.dialogs;
    SettingsDialog dialog(*h.controller, dialogs);
    dialog.show();
    const QByteArray base = name.toLatin1();
    auto* box = child<QSpinBox>(dialog, (base + "Box").constData());
    QCOMPARE(box->minimum(), setting.minimum);
    QCOMPARE(box->maximum(), setting.maximum);
    QCOMPARE(box->value(), setting.defaultValue);
    const QString range = child<QLabel>(dialog, (base + "RangeLabel").constData())->text();
    // The label shows the limits, so a range of 1 and 32 reads "1 to 32".
    QCOMPARE(range, QStringLiteral("%1 to %2").arg(setting.minimum).arg(setting.maximum));

    // A digit past the largest value is not taken.
    typeInto(box, QString::number(setting.maximum) + "9");
    QCOMPARE(box->value(), setting.maximum);
    QCOMPARE(box->text(), QString::number(setting.maximum));

    // Below the smallest value, or nothing at all: OK says why and writes nothing.
    const QString below = setting.minimum > 0 ? QString::number(setting.minimum - 1) : QString();
    typeInto(box, below);
    QVERIFY(!box->hasAcceptableInput());
    // OK refuses with a warning whose text ends with the range label plus a full stop, keeps the
    // dialog open and writes no file.
    child<QPushButton>(dialog, "okButton")->click();
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].icon, MessageIcon::Exclamation);
    QVERIFY2(dialogs.messages[0].text.endsWith(range + "."), qPrintable(dialogs.messages[0].text));
    QVERIFY(dialog.isVisible());
    QVERIFY(!home.exists(kHarvestSettingsFileName));

    // The box is empty here, from the step before. The minus sign is refused, so only "1" is taken
    // and the value is 1.
    if (setting.minimum == 0) {
        // A sign is never taken where no value is negative.
        typeInto(box, QStringLiteral("-1"));
        QCOMPARE(box->value(), 1);
    }
    // At the minimum OK succeeds: no new message, the dialog is accepted and the file is written.
    typeInto(box, QString::number(setting.minimum));
    child<QPushButton>(dialog, "okButton")->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(home.exists(kHarvestSettingsFileName));
}

// Two rows, minimum and maximum, for each whole-number entry of the settings table. Entries of
// other kinds are skipped.
void SettingsTest::everyNumberAtItsLimitsSurvivesOkAndTheNextStart_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("value");
    int numbers = 0;
    for (const IniSetting& setting : iniSettingTable()) {
        const auto* number = std::get_if<WholeNumberKind>(&setting.kind);
        if (!number) continue;
        ++numbers;
        for (const int value : {number->range.minimum, number->range.maximum}) {
            QTest::addRow("%s=%d", qualifiedName(setting).c_str(), value)
                << setting.section << setting.key << value;
        }
    }
    // The count pins the table at 13 whole-number settings, so 26 rows run.
    QCOMPARE(numbers, 13);  // seven of [Harvest], five of [Images], one of [Delivery]
}

void SettingsTest::everyNumberAtItsLimitsSurvivesOkAndTheNextStart() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(int, value);
    // Looks up the table entry by section and key. Its field reads that one value out of an
    // IniSettings.
    const IniSetting* setting = findIniSetting(section.toStdString(), key.toStdString());
    QVERIFY(setting);
    const IniField<int> field = std::get<WholeNumberKind>(setting->kind).field;
    SettingsRig rig;
    const auto inProgram = [&] { return field.in(rig.h.state().iniSettings()); };
    QVERIFY(rig.h.startUp({}));
    QVERIFY(rig.withDialog([&](SettingsDialog& dialog) {
        // The box's name is the entry's control name plus "Box".
        const QByteArray box = QByteArray(setting->controlName) + "Box";
        typeInto(child<QSpinBox>(dialog, box.constData()), QString::number(value));
        child<QPushButton>(dialog, "okButton")->click();
    }));
    // The dialog took the value, wrote it, and the program holds it.
    QVERIFY2(rig.h.dialogs.messages.isEmpty(), qPrintable(rig.h.dialogs.messages.value(0).text));
    // The running program holds the value right after OK.
    QCOMPARE(inProgram(), value);

    // The loader reads the value back with no problems named.
    const IniSettingsLoad load = loadIniSettings(rig.iniPath());
    QVERIFY2(load.problems.empty(), load.problems.empty() ? "" : load.problems[0].c_str());
    QCOMPARE(field.in(load.settings), value);

    // After a restart on the same file, the value is unchanged, the log is empty, and the status
    // does not name the settings file.
    QVERIFY(rig.restart());
    QCOMPARE(inProgram(), value);
    QCOMPARE(rig.h.log.str(), std::string());  // no problem named
    QVERIFY(rig.h.state().status().find(kHarvestSettingsFileName) == std::string::npos);
}

void SettingsTest::newSettingsReachTheFileTheProgramAndTheCycle() {
    SettingsRig rig;
    // One site, so that a cycle can start later in this case.
    rig.h.writeOneSite();
    // A [Book] key alongside [Harvest] shows that the dialog also reads and writes a second
    // section.
    rig.h.home.write(kHarvestSettingsFileName,
                     "[Harvest]\nFetchSeconds=200\nCycleMinutes=20\n[Book]\nOverwrite=true\n");
    QVERIFY(rig.h.startUp({}));
    QVERIFY(rig.h.controller->state().iniSettings().book.overwrite);
    QVERIFY(rig.withDialog([&](SettingsDialog& dialog) {
        QCOMPARE(child<QLabel>(dialog, "fetchSecondsLabel")->text(),
                 QStringLiteral("The most one fetch may take (seconds):"));
        QCOMPARE(child<QLabel>(dialog, "cycleMinutesLabel")->text(),
                 QStringLiteral("The most a whole cycle may take (minutes):"));
        QCOMPARE(child<QSpinBox>(dialog, "fetchSecondsBox")->value(), 200);
        QCOMPARE(child<QSpinBox>(dialog, "cycleMinutesBox")->value(), 20);
        auto* overwrite = child<QCheckBox>(dialog, "overwriteBox");
        QCOMPARE(overwrite->text(), QStringLiteral("Replace a book of the same name"));
        QVERIFY(overwrite->isChecked());
        // Clears the box, which started checked from Overwrite=true.
        overwrite->click();
        typeInto(child<QSpinBox>(dialog, "fetchSecondsBox"), "90");
        typeInto(child<QSpinBox>(dialog, "cycleMinutesBox"), "15");
        child<QPushButton>(dialog, "okButton")->click();
    }));
    QVERIFY(rig.h.dialogs.messages.isEmpty());
    QSettings file(QString::fromStdString(rig.iniPath()), QSettings::IniFormat);
    // The file holds the edited values as written text.
    QCOMPARE(file.value("Book/Overwrite").toString(), QStringLiteral("false"));
    QCOMPARE(file.value("Harvest/FetchSeconds").toString(), QStringLiteral("90"));
    QCOMPARE(file.value("Harvest/CycleMinutes").toString(), QStringLiteral("15"));
    QVERIFY(!rig.h.controller->state().iniSettings().book.overwrite);
    // The transfer was handed the new fetch limit.
    QCOMPARE(rig.handed.back().fetchSeconds, 90);

    // A cycle takes them at Start.
    rig.h.holdFetches = true;
    rig.h.controller->startCycle();
    QVERIFY(rig.h.controller->cycle());
    // The inputs the cycle took at Start carry the edited values.
    const CycleInputs& inputs = rig.h.controller->cycle()->inputs();
    QVERIFY(!inputs.book.overwrite);
    QCOMPARE(inputs.harvest.fetchSeconds, 90);
    QCOMPARE(inputs.harvest.cycleMinutes, 15);
    // Fetches are released and the cycle is run to its end.
    rig.h.holdFetches = false;
    QVERIFY(rig.h.finishCycle());
}

void SettingsTest::aWriteFailureIsShownAndTheDialogStaysOpen() {
    SettingsRig rig;
    // A folder where the settings file belongs makes the write fail.
    QVERIFY(QDir().mkdir(QString::fromStdString(rig.iniPath())));  // a folder cannot be written
    QVERIFY(rig.h.startUp({}));
    const HarvestSettings before = rig.h.controller->state().iniSettings().harvest;
    bool openAfterFailure = false;
    QVERIFY(rig.withDialog([&](SettingsDialog& dialog) {
        // OK fails, the dialog is checked to be still open, and Cancel then closes it so the click
        // in withDialog returns.
        typeInto(child<QSpinBox>(dialog, "connectionsBox"), "4");
        child<QPushButton>(dialog, "okButton")->click();
        openAfterFailure = dialog.isVisible();
        child<QPushButton>(dialog, "cancelButton")->click();
    }));
    QVERIFY(openAfterFailure);
    QCOMPARE(rig.h.dialogs.messages.size(), 1);
    // A failed write is shown as a critical message that names the settings file.
    QCOMPARE(rig.h.dialogs.messages[0].icon, MessageIcon::Critical);
    QVERIFY2(rig.h.dialogs.messages[0].text.contains(kHarvestSettingsFileName),
             qPrintable(rig.h.dialogs.messages[0].text));
    // Neither the program's settings nor the transfer changed.
    QCOMPARE(rig.h.controller->state().iniSettings().harvest, before);
    QCOMPARE(rig.handed.size(), std::size_t(1));
}

void SettingsTest::aCertificatesFileMustBeReadable() {
    Harness h;
    h.home.write("options.dat", optionsDat({}));
    QVERIFY(h.controller->startUp({}));
    const TestHome& home = h.home;
    home.write("ca.pem", "certificates");
    FakeDialogs& dialogs = h.dialogs;
    SettingsDialog dialog(*h.controller, dialogs);
    dialog.show();
    auto* box = child<QLineEdit>(dialog, "caFileEdit");
    QVERIFY(box->text().isEmpty());  // the system's certificates
    // A file that does not exist is refused with a warning naming it, and no settings file is
    // written.
    typeInto(box, QString::fromStdString(home.file("missing.pem")));
    child<QPushButton>(dialog, "okButton")->click();
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].icon, MessageIcon::Exclamation);
    QVERIFY(dialogs.messages[0].text.contains("missing.pem"));
    QVERIFY(dialog.isVisible());
    QVERIFY(!home.exists(kHarvestSettingsFileName));

    // Browse puts the chosen file in the box; cancelling it keeps the box.
    dialogs.answers = {QString::fromStdString(home.file("ca.pem"))};
    child<QPushButton>(dialog, "browseCaFileButton")->click();
    child<QPushButton>(dialog, "browseCaFileButton")->click();
    QCOMPARE(box->text(), QString::fromStdString(home.file("ca.pem")));
    QCOMPARE(dialogs.asked.size(), 2);
    QCOMPARE(dialogs.asked[0].title, QStringLiteral("Locate Certificates"));
    // The certificates browse asks only for a file that exists.
    QVERIFY(dialogs.asked[0].options & FileDialogState::FileMustExist);
    // The second Browse starts at the file already in the box.
    QCOMPARE(dialogs.asked[1].fileName, QString::fromStdString(home.file("ca.pem")));
    // The file now exists, so OK closes the dialog and writes it as CaFile.
    child<QPushButton>(dialog, "okButton")->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(loadIniSettings(home.file(kHarvestSettingsFileName)).settings.harvest.caFile,
             home.file("ca.pem"));
}

void SettingsTest::settingsIsLockedWhileACycleRuns() {
    SettingsRig rig;
    rig.h.writeOneSite();
    QVERIFY(rig.h.startUp({}));
    auto* settings = rig.h.control<QPushButton>("settingsButton");
    QCOMPARE(settings->text(), QStringLiteral("Settings..."));
    QVERIFY(settings->isEnabled());
    // Fetches are held, so the cycle stays running while the button and the handler are tried.
    rig.h.holdFetches = true;
    rig.h.controller->startCycle();
    QVERIFY(rig.h.controller->cycleRunning());
    QVERIFY(!settings->isEnabled());
    // Nor does the handler open the dialog while the cycle runs.
    bool opened = false;
    // Looks for a dialog after the direct call below. If one had opened modally, this timer would
    // find and reject it.
    QTimer::singleShot(0, &rig.h.window(), [&] {
        if (auto* dialog = rig.h.window().findChild<SettingsDialog*>()) {
            opened = true;
            dialog->reject();
        }
    });
    // The handler is called directly, past the disabled button.
    rig.h.window().editSettings();
    // Lets the queued timer run, so opened is set if a dialog had come up.
    QCoreApplication::processEvents();
    QVERIFY(!opened);
    rig.h.holdFetches = false;
    QVERIFY(rig.h.finishCycle());
    QVERIFY(settings->isEnabled());
    // Only the start-up handoff: nothing was changed during the cycle.
    QCOMPARE(rig.handed.size(), std::size_t(1));
}

// Builds the application object and runs the private slots in order.
QTEST_MAIN(SettingsTest)
#include "test_ui_settings.moc"
