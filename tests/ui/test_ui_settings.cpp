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
#include "settings/harvest_settings.h"
#include "ui/settings_dialog.h"

using namespace bm;
using namespace bm::test;

Q_DECLARE_METATYPE(bm::NumberSetting)

namespace {

template <class W = QWidget>
W* child(QWidget& parent, const char* name) {
    auto* widget = parent.findChild<W*>(QLatin1String(name));
    if (!widget) qFatal("no control %s", name);
    return widget;
}

// Replaces a box's text as typing does, one key at a time.
void typeInto(QAbstractSpinBox* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

void typeInto(QLineEdit* box, const QString& text) {
    box->clear();
    QTest::keyClicks(box, text);
}

std::string readBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
}

// A program whose transfer hook records what it is handed.
struct SettingsRig {
    SettingsRig() {
        h.program = std::make_unique<Program>(
            ProgramParts{h.transfer, h.dialogs, h.clock, h.builder, nullptr,
                         [this](const HarvestSettings& s) { handed.push_back(s); }});
        // Not a first run: no greeting among the messages.
        h.home.write("options.dat", optionsDat({}));
    }

    std::string iniPath() const { return h.home.file(kHarvestSettingsFileName); }

    // Clicks "Settings..." and runs drive on the dialog once it is up; the
    // click returns when the dialog has closed. False if none came up.
    bool withDialog(const std::function<void(SettingsDialog&)>& drive) {
        bool came = false;
        QTimer::singleShot(0, h.program.get(), [&] {
            auto* dialog = h.window().findChild<SettingsDialog*>();
            if (!dialog) return;
            came = true;
            drive(*dialog);
            // Whatever drive left open is closed, so the click returns.
            if (dialog->isVisible()) dialog->reject();
        });
        h.click("settingsButton");
        return came;
    }

    Harness h;
    std::vector<HarvestSettings> handed;
};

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

class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void dialogShowsTheFileAndOkWritesItWholeForProgramAndTransfer();
    void cancelChangesNothing();
    void numberBoxesTakeOnlyTheirRange_data();
    void numberBoxesTakeOnlyTheirRange();
    void aWriteFailureIsShownAndTheDialogStaysOpen();
    void aCertificatesFileMustBeReadable();
    void settingsIsLockedWhileACycleRuns();
};

void SettingsTest::dialogShowsTheFileAndOkWritesItWholeForProgramAndTransfer() {
    SettingsRig rig;
    rig.h.home.write("ca.pem", "certificates");
    rig.h.home.write("other.pem", "certificates");
    QString ini = QString::fromLatin1(kIniInput);
    ini.replace("@CA@", QString::fromStdString(rig.h.home.file("ca.pem")));
    rig.h.home.write(kHarvestSettingsFileName, ini.toStdString());
    QVERIFY(rig.h.program->startUp(QString()));
    QCOMPARE(rig.handed.size(), std::size_t(1));

    HarvestSettings shown;
    bool modal = false;
    bool daysFollowTheBox = false;
    QVERIFY(rig.withDialog([&](SettingsDialog& dialog) {
        modal = dialog.isVisible() && dialog.isModal();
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
    QCOMPARE(shown, fromFile);
    QVERIFY(rig.h.dialogs.messages.isEmpty());

    const HarvestSettings edited{
        12, 2, UnmarkedPages::Readable, 0, 45, rig.h.home.file("other.pem"), true, 60};
    const HarvestSettingsLoad load = loadHarvestSettings(rig.iniPath());
    QCOMPARE(load.settings, edited);
    QVERIFY(load.problems.empty());
    QSettings kept(QString::fromStdString(rig.iniPath()), QSettings::IniFormat);
    QCOMPARE(kept.value("Harvest/Future").toString(), QStringLiteral("kept"));
    QCOMPARE(kept.value("Elsewhere/Colour").toString(), QStringLiteral("blue"));
    QCOMPARE(rig.h.program->harvestSettings(), edited);
    QCOMPARE(rig.handed.size(), std::size_t(2));
    QCOMPARE(rig.handed.back(), edited);
    QVERIFY(rig.h.window().findChildren<SettingsDialog*>().isEmpty());
}

void SettingsTest::cancelChangesNothing() {
    SettingsRig rig;
    rig.h.home.write(kHarvestSettingsFileName, "[Harvest]\nConnections=3\nFuture=kept\n");
    QVERIFY(rig.h.program->startUp(QString()));
    const HarvestSettings before = rig.h.program->harvestSettings();
    QVERIFY(rig.withDialog([&](SettingsDialog& dialog) {
        typeInto(child<QSpinBox>(dialog, "connectionsBox"), "20");
        child<QCheckBox>(dialog, "historyBox")->click();
        child<QPushButton>(dialog, "cancelButton")->click();
    }));
    QCOMPARE(readBytes(rig.iniPath()), std::string("[Harvest]\nConnections=3\nFuture=kept\n"));
    QCOMPARE(rig.h.program->harvestSettings(), before);
    QCOMPARE(rig.handed.size(), std::size_t(1));
}

void SettingsTest::numberBoxesTakeOnlyTheirRange_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<NumberSetting>("setting");
    QTest::newRow("connections") << "connections" << kConnectionsSetting;
    QTest::newRow("buildAttempts") << "buildAttempts" << kBuildAttemptsSetting;
    QTest::newRow("oldestArticleDays") << "oldestArticleDays" << kOldestArticleDaysSetting;
    QTest::newRow("stallSeconds") << "stallSeconds" << kStallSecondsSetting;
    QTest::newRow("historyDays") << "historyDays" << kHistoryDaysSetting;
}

void SettingsTest::numberBoxesTakeOnlyTheirRange() {
    QFETCH(QString, name);
    QFETCH(NumberSetting, setting);
    TestHome home;
    FakeDialogs dialogs;
    SettingsDialog dialog(HarvestSettings{}, dialogs, home.file(kHarvestSettingsFileName));
    dialog.show();
    const QByteArray base = name.toLatin1();
    auto* box = child<QSpinBox>(dialog, (base + "Box").constData());
    QCOMPARE(box->minimum(), setting.minimum);
    QCOMPARE(box->maximum(), setting.maximum);
    QCOMPARE(box->value(), setting.defaultValue);
    const QString range = child<QLabel>(dialog, (base + "RangeLabel").constData())->text();
    QCOMPARE(range, QStringLiteral("%1 to %2").arg(setting.minimum).arg(setting.maximum));

    // A digit past the largest value is not taken.
    typeInto(box, QString::number(setting.maximum) + "9");
    QCOMPARE(box->value(), setting.maximum);
    QCOMPARE(box->text(), QString::number(setting.maximum));

    // Below the smallest value, or nothing at all: OK says why and writes nothing.
    const QString below = setting.minimum > 0 ? QString::number(setting.minimum - 1) : QString();
    typeInto(box, below);
    QVERIFY(!box->hasAcceptableInput());
    child<QPushButton>(dialog, "okButton")->click();
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].icon, MessageIcon::Exclamation);
    QVERIFY2(dialogs.messages[0].text.endsWith(range + "."), qPrintable(dialogs.messages[0].text));
    QVERIFY(dialog.isVisible());
    QVERIFY(!home.exists(kHarvestSettingsFileName));

    if (setting.minimum == 0) {
        // A sign is never taken where no value is negative.
        typeInto(box, QStringLiteral("-1"));
        QCOMPARE(box->value(), 1);
    }
    typeInto(box, QString::number(setting.minimum));
    child<QPushButton>(dialog, "okButton")->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(home.exists(kHarvestSettingsFileName));
}

void SettingsTest::aWriteFailureIsShownAndTheDialogStaysOpen() {
    SettingsRig rig;
    QVERIFY(QDir().mkdir(QString::fromStdString(rig.iniPath())));  // a folder cannot be written
    QVERIFY(rig.h.program->startUp(QString()));
    const HarvestSettings before = rig.h.program->harvestSettings();
    bool openAfterFailure = false;
    QVERIFY(rig.withDialog([&](SettingsDialog& dialog) {
        typeInto(child<QSpinBox>(dialog, "connectionsBox"), "4");
        child<QPushButton>(dialog, "okButton")->click();
        openAfterFailure = dialog.isVisible();
        child<QPushButton>(dialog, "cancelButton")->click();
    }));
    QVERIFY(openAfterFailure);
    QCOMPARE(rig.h.dialogs.messages.size(), 1);
    QCOMPARE(rig.h.dialogs.messages[0].icon, MessageIcon::Critical);
    QVERIFY2(rig.h.dialogs.messages[0].text.contains(kHarvestSettingsFileName),
             qPrintable(rig.h.dialogs.messages[0].text));
    QCOMPARE(rig.h.program->harvestSettings(), before);
    QCOMPARE(rig.handed.size(), std::size_t(1));
}

void SettingsTest::aCertificatesFileMustBeReadable() {
    TestHome home;
    home.write("ca.pem", "certificates");
    FakeDialogs dialogs;
    SettingsDialog dialog(HarvestSettings{}, dialogs, home.file(kHarvestSettingsFileName));
    dialog.show();
    auto* box = child<QLineEdit>(dialog, "caFileEdit");
    QVERIFY(box->text().isEmpty());  // the system's certificates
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
    QVERIFY(dialogs.asked[0].options & FileDialogState::FileMustExist);
    QCOMPARE(dialogs.asked[1].fileName, QString::fromStdString(home.file("ca.pem")));
    child<QPushButton>(dialog, "okButton")->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(loadHarvestSettings(home.file(kHarvestSettingsFileName)).settings.caFile,
             home.file("ca.pem"));
}

void SettingsTest::settingsIsLockedWhileACycleRuns() {
    SettingsRig rig;
    rig.h.writeOneSite();
    QVERIFY(rig.h.program->startUp(QString()));
    auto* settings = rig.h.control<QPushButton>("settingsButton");
    QCOMPARE(settings->text(), QStringLiteral("Settings..."));
    QVERIFY(settings->isEnabled());
    rig.h.holdFetches = true;
    rig.h.program->startCycle();
    QVERIFY(rig.h.program->cycleRunning());
    QVERIFY(!settings->isEnabled());
    // Nor does the handler open the dialog while the cycle runs.
    bool opened = false;
    QTimer::singleShot(0, rig.h.program.get(), [&] {
        if (auto* dialog = rig.h.window().findChild<SettingsDialog*>()) {
            opened = true;
            dialog->reject();
        }
    });
    rig.h.program->editSettings();
    QCoreApplication::processEvents();
    QVERIFY(!opened);
    rig.h.holdFetches = false;
    QVERIFY(rig.h.finishCycle());
    QVERIFY(settings->isEnabled());
    QCOMPARE(rig.handed.size(), std::size_t(1));
}

QTEST_MAIN(SettingsTest)
#include "test_ui_settings.moc"
