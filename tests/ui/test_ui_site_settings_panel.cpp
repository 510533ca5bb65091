// The selected site's own settings in "My News Settings": each value checked
// as it is entered, a refused one saying why beside its field; OK writes the
// site's section of brindlemark.ini, Cancel writes nothing.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program_harness.h"
#include "ui/catalogue_dialog.h"
#include "ui/site_settings_panel.h"

using namespace bm;
using namespace bm::test;

namespace {

// Two sites in CRLF lines; the tests select them by these exact names, in selectSite and in
// siteSettingsOf alike.
const std::string kNews =
    "Harbour Post\r\nhttp://harbour.example/index.html\r\nhttp://harbour.example/YYYY/\r\n"
    "Tide Tables\r\nhttp://tides.example/feed.xml\r\n\r\n";
// A global OldestArticleDays of 4, and a Harbour Post section with its own MaxArticles of 3 plus a
// key that no field covers; an OK write is expected to keep Future=kept where it stands.
const std::string kIni =
    "[Harvest]\nOldestArticleDays=4\n\n[Site Harbour Post]\nMaxArticles=3\nFuture=kept\n";

// Reads the file as raw bytes in binary mode, so comparing with kIni catches any change of line
// ending, key order or spacing, not just of values.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Types text into the field and leaves it, as a user does.
void enter(QLineEdit* field, const QString& text) {
    // setText does not emit editingFinished, so the signal is emitted by hand; without it,
    // whatever the panel does when a field is left never runs.
    field->setText(text);
    emit field->editingFinished();
}

// Each test builds its own rig. The files are written before startUp, which reads them, and qFatal
// ends the run rather than letting lookups go on in a program that never started.
struct PanelRig {
    PanelRig() {
        h.home.write("news.txt", kNews);
        h.home.write("user.txt", "");
        h.home.write("brindlemark.ini", kIni);
        h.home.write("options.dat", optionsDat({}));
        if (!h.startUp({})) qFatal("the program did not start");
        // Declared after h, the dialog is destroyed first, while its parent window and the
        // controller it was given still exist.
        dialog = std::make_unique<CatalogueDialog>(*h.controller, &h.window());
        dialog->selectSite("Harbour Post");
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(*dialog, name); }
    QLabel* problem(const char* name) { return child<QLabel>(*dialog, name); }

    Harness h;
    std::unique_ptr<CatalogueDialog> dialog;
};

}  // namespace

class SiteSettingsPanelTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheSelectedSitesValuesAndTheGlobalOnes();
    void aRefusedValueSaysWhyOnItsField();
    void cancelWritesNothing();
    void okWritesTheSitesSection();
};

void SiteSettingsPanelTest::showsTheSelectedSitesValuesAndTheGlobalOnes() {
    PanelRig rig;
    // The site's own MaxArticles shows as text. With no site OldestArticleDays, that field stays
    // empty and the global 4 shows only as its placeholder.
    QCOMPARE(rig.edit("siteMaxArticlesEdit")->text(), QStringLiteral("3"));
    QCOMPARE(rig.edit("siteOldestArticleDaysEdit")->text(), QString());
    QCOMPARE(rig.edit("siteOldestArticleDaysEdit")->placeholderText(),
             QStringLiteral("(global: 4)"));
    // Tide Tables has no section in kIni, so its MaxArticles is empty rather than Harbour Post's 3
    // left behind.
    rig.dialog->selectSite("Tide Tables");
    QCOMPARE(rig.edit("siteMaxArticlesEdit")->text(), QString());
    QVERIFY(child<SiteSettingsPanel>(*rig.dialog, "siteSettingsPanel")->isEnabled());
}

void SiteSettingsPanelTest::aRefusedValueSaysWhyOnItsField() {
    struct Case {
        const char* field;
        QString typed;
        QString why;
    };
    // One bad value per field: 1001 is one past 1000, a week is no number, /[a-/ leaves a bracket
    // unclosed, and the cookies path is expected to be unreadable.
    const std::vector<Case> cases{
        {"siteMaxArticles", QStringLiteral("1001"),
         QStringLiteral("MaxArticles takes a whole number from 0 to 1000.")},
        {"siteOldestArticleDays", QStringLiteral("a week"),
         QStringLiteral("OldestArticleDays takes a whole number from 0 to 3650.")},
        {"siteInclude", QStringLiteral("/[a-/"),
         QStringLiteral("Include takes words, or a regular expression between slashes: /[a-/ "
                        "is no regular expression (missing terminating ] for character "
                        "class).")},
        {"siteCookies", QStringLiteral("/nowhere/cookies.txt"),
         QStringLiteral("Cookies takes a readable file, or nothing; /nowhere/cookies.txt cannot "
                        "be read.")},
    };
    for (const Case& c : cases) {
        // A fresh rig per case, so nothing refused in an earlier case can still show or hide a
        // label here.
        PanelRig rig;
        const std::string field = c.field;
        QLabel* why = rig.problem((field + "Problem").c_str());
        QVERIFY(why->isHidden());
        enter(rig.edit((field + "Edit").c_str()), c.typed);
        QCOMPARE(why->text(), c.why);
        QVERIFY(!why->isHidden());
        // Kept out of the draft, and OK is refused while it stands.
        QCOMPARE(siteSettingsOf(*rig.h.state().catalogueDraft(), "Harbour Post").maxArticles,
                 std::optional<int>(3));
        // OK with a refused value standing keeps the draft open and leaves brindlemark.ini byte
        // for byte as kIni.
        child<QPushButton>(*rig.dialog, "okButton")->click();
        QVERIFY(rig.h.state().catalogueDraft());
        QCOMPARE(bytesOf(rig.h.home.file("brindlemark.ini")), kIni);
        // Put right, the reason goes.
        enter(rig.edit((field + "Edit").c_str()), QString());
        QVERIFY(why->isHidden());
    }
}

void SiteSettingsPanelTest::cancelWritesNothing() {
    PanelRig rig;
    const std::string news = bytesOf(rig.h.home.file("news.txt"));
    enter(rig.edit("siteMaxArticlesEdit"), QStringLiteral("7"));
    enter(rig.edit("siteExcludeEdit"), QStringLiteral("sport"));
    child<QComboBox>(*rig.dialog, "siteImagesBox")->setCurrentIndex(2);
    // The 7 is seen in the draft first, so what Cancel throws away is a real change.
    QCOMPARE(siteSettingsOf(*rig.h.state().catalogueDraft(), "Harbour Post").maxArticles,
             std::optional<int>(7));
    child<QPushButton>(*rig.dialog, "cancelButton")->click();
    QCOMPARE(bytesOf(rig.h.home.file("brindlemark.ini")), kIni);
    // news.txt is compared too, so Cancel is shown to write no file at all.
    QCOMPARE(bytesOf(rig.h.home.file("news.txt")), news);
    QCOMPARE(siteSettingsOf(rig.h.state().catalogue(), "Harbour Post").maxArticles,
             std::optional<int>(3));
}

void SiteSettingsPanelTest::okWritesTheSitesSection() {
    PanelRig rig;
    // Once cleared, MaxArticles leaves the section altogether; the expected bytes below have no
    // empty MaxArticles line.
    enter(rig.edit("siteMaxArticlesEdit"), QString());
    enter(rig.edit("siteExcludeEdit"), QStringLiteral("sport, results"));
    child<QComboBox>(*rig.dialog, "siteArticleSourceBox")->setCurrentText(QStringLiteral("feed"));
    rig.dialog->selectSite("Tide Tables");
    child<QComboBox>(*rig.dialog, "siteFollowPagesBox")->setCurrentText(QStringLiteral("false"));
    child<QPushButton>(*rig.dialog, "okButton")->click();
    QCOMPARE(rig.dialog->result(), int(QDialog::Accepted));
    // Future=kept keeps its place with the new keys after it, the Exclude value holding a comma is
    // quoted, and Tide Tables gets a new section holding only the key that was set.
    QCOMPARE(bytesOf(rig.h.home.file("brindlemark.ini")),
             std::string("[Harvest]\nOldestArticleDays=4\n\n[Site Harbour Post]\nFuture=kept\n"
                         "ArticleSource=feed\nExclude=\"sport, results\"\n\n"
                         "[Site Tide Tables]\nFollowPages=false\n"));
    QCOMPARE(siteSettingsOf(rig.h.state().catalogue(), "Tide Tables").followPages, false);
}

QTEST_MAIN(SiteSettingsPanelTest)
#include "test_ui_site_settings_panel.moc"
