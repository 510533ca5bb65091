// The Settings dialog's Delivery page: [Delivery] of brindlemark.ini as the
// loader reads it, mail settings checked as a mailing checks them, and the
// mail server's password stored in and removed from a real keyring
// (tests/support/keyring_session.sh; those cases skip outside such a session).
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "net/curl_mail_sender.h"
#include "net/smtp_keyring.h"
#include "program_harness.h"
#include "settings/ini_settings.h"
#include "support/event_loop_wait.h"
#include "support/smtp_test_server.h"
#include "support/temp_folder.h"
#include "support/test_ca.h"
#include "ui/settings_dialog.h"

using namespace bm;
using namespace bm::test;

namespace {

// A keyring answers at once; this is the margin of a loaded machine.
constexpr int kKeyringMs = 120'000;

// The keyring cases depend only on whether BM_KEYRING_SESSION is set, never on its value. The
// no-keyring case skips when it is set and the storing case skips when it is not, so a given
// process runs just one of the two.
bool inKeyringSession() {
    return std::getenv("BM_KEYRING_SESSION") != nullptr;
}

// Reads the whole file as raw bytes. A file that cannot be opened yields the marker "<missing>"
// rather than an empty string, so a byte comparison against expected content fails visibly instead
// of matching an empty expectation.
std::string fileBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
}

// The [Delivery] section of an ini file, its header and lines.
std::string deliverySection(const std::string& ini) {
    const std::size_t start = ini.find("[Delivery]\n");
    if (start == std::string::npos) return "<none>";
    // The section ends just after the newline that comes before the next header. For example, in
    // "[Delivery]\nA=1\n[B]\n" start is 0 and next is 14, so the length is 14 + 1 - 0 = 15 and the
    // result is "[Delivery]\nA=1\n". With no later header the rest of the file is taken.
    const std::size_t next = ini.find("\n[", start);
    return ini.substr(start, next == std::string::npos ? std::string::npos : next + 1 - start);
}

// What a user types on the Delivery page; the security as the combo's place.
struct DeliveryTyping {
    // The fields are in the order the brace-initialised cases below give them: to, from, server,
    // security place, login, password command, size, copy folder.
    QString mailTo;
    QString mailFrom;
    QString server;
    // The cases map place 0 to SmtpSecurity::StartTls, 1 to Tls and 2 to None.
    int security = 0;  // STARTTLS, TLS, None
    QString user;
    QString passwordCommand;
    // 25 is also the size the copy-only case expects the loader to return.
    int mailMaxMB = 25;
    QString copyTo;
};

// Clearing first makes the box hold only the new text. keyClicks sends one key event per
// character, so the box's own editing and validation run as they do for a user. An empty text
// leaves the box empty.
void typeInto(QLineEdit* box, const QString& text) {
    box->clear();
    QTest::keyClicks(box, text);
}

// The Delivery page is made the current tab before any of its boxes is typed into.
void fillDeliveryPage(SettingsDialog& dialog, const DeliveryTyping& typed) {
    child<QTabWidget>(dialog, "settingsPages")
        ->setCurrentWidget(child<QWidget>(dialog, "deliveryPage"));
    typeInto(child<QLineEdit>(dialog, "mailToEdit"), typed.mailTo);
    typeInto(child<QLineEdit>(dialog, "mailFromEdit"), typed.mailFrom);
    typeInto(child<QLineEdit>(dialog, "smtpServerEdit"), typed.server);
    child<QComboBox>(dialog, "smtpSecurityBox")->setCurrentIndex(typed.security);
    typeInto(child<QLineEdit>(dialog, "smtpUserEdit"), typed.user);
    typeInto(child<QLineEdit>(dialog, "smtpPasswordCommandEdit"), typed.passwordCommand);
    // A spin box is emptied by selecting all and pressing Backspace. Without this, the digits
    // typed next would be added to the old text, so "30" over 25 would not read 30.
    auto* size = child<QSpinBox>(dialog, "mailMaxMBBox");
    size->selectAll();
    QTest::keyClick(size, Qt::Key_Backspace);
    QTest::keyClicks(size, QString::number(typed.mailMaxMB));
    typeInto(child<QLineEdit>(dialog, "copyToEdit"), typed.copyTo);
}

// A started program over a data folder of its own, with the keyring the
// window has.
struct DeliveryRig {
    // The keyring pointer is set before makeController, so the controller built here is given this
    // rig's keyring. The default options.dat means the program does not start as a first run.
    DeliveryRig() {
        h.keyring = &keyring;
        h.makeController();
        h.home.write("options.dat", optionsDat({}));
    }

    // The settings file inside the harness's own data folder. Each rig has its own folder, so the
    // file starts absent.
    std::string iniPath() const { return h.home.file(kHarvestSettingsFileName); }

    // Declared before h, so the keyring is built before the harness that points at it and
    // destroyed after it.
    SmtpKeyring keyring;
    Harness h;
};

// Stores password for user at server by the Delivery page, and waits for
// the keyring's answer; returns what the page then says.
QString storeByTheDialog(DeliveryRig& rig, SettingsDialog& dialog, const QString& password) {
    // The password box is filled and Store clicked, then the wait runs until the controller no
    // longer reports the keyring as busy, bounded by kKeyringMs. On a timeout the label's current
    // text is still returned, so the caller's comparison is what fails.
    auto* box = child<QLineEdit>(dialog, "smtpPasswordEdit");
    typeInto(box, password);
    child<QPushButton>(dialog, "storePasswordButton")->click();
    waitFor([&] { return !rig.h.state().keyringBusy(); }, kKeyringMs);
    return child<QLabel>(dialog, "keyringReportLabel")->text();
}

// read answers through a callback, so outcome stays empty until the keyring replies. If no reply
// comes within the bound, the result is an empty password with Failure(0, "no answer"), so callers
// get a failed result rather than an exception from value().
PasswordResult readBack(SmtpKeyring& keyring, const std::string& user, const std::string& server) {
    std::optional<PasswordResult> outcome;
    keyring.read(user, server, [&](PasswordResult result) { outcome = std::move(result); });
    waitFor([&] { return outcome.has_value(); }, kKeyringMs);
    return outcome.value_or(PasswordResult{{}, Failure(0, "no answer")});
}

// Every regular file under folder whose bytes hold text.
QStringList filesHolding(const std::string& folder, const std::string& text) {
    // Walks the folder recursively, including hidden files but not directories, and collects each
    // path whose bytes contain text. The storing case uses it to show the password was written to
    // no file.
    QStringList holding;
    QDirIterator files(QString::fromStdString(folder), QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (fileBytes(path.toStdString()).find(text) != std::string::npos) holding << path;
    }
    return holding;
}

}  // namespace

// QtTest runs the private slots in the order they are declared, which is what lets the no-keyring
// case run before any other case touches a session bus.
class DeliverySettingsTest : public QObject {
    Q_OBJECT

private slots:
    // First: it needs a process that has not reached a session bus yet.
    void withoutAKeyringThePageSaysSoInOneLine();
    void okWritesTheDeliveryPageAsTheLoaderReadsIt();
    void cancelLeavesTheFileAsItWas();
    void refusedEditsSayWhyOnTheirField();
    void theReadersFolderIsChosenThroughTheDialogServices();
    void aStoredPasswordIsInTheKeyringOnlyAndAMailingUsesIt();
};

// Runs only outside a keyring session. Both the bus address and DISPLAY are changed for the rest
// of this process, which is one more reason this case is declared first.
void DeliverySettingsTest::withoutAKeyringThePageSaysSoInOneLine() {
    if (inKeyringSession()) QSKIP("a keyring answers in this session");
    // As under cron: no session bus to reach a keyring through.
    TempFolder nowhere;
    // The socket "no-bus" is never created in the empty temporary folder, so every attempt to
    // reach a bus fails. nowhere lives until the end of the case.
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + nowhere.file("no-bus")).c_str());
    qunsetenv("DISPLAY");
    DeliveryRig rig;
    QVERIFY(rig.h.startUp({}));
    SettingsDialog dialog(*rig.h.controller, rig.h.dialogs);
    dialog.show();
    fillDeliveryPage(dialog, {"reader@kindle.example", "news@brindlemark.example",
                              "smtp.example.org:587", 0, "reader", "", 25, ""});
    // The label gives the reason in one sentence: the fixed prefix, then the keyring's own cause.
    const QString report = storeByTheDialog(rig, dialog, "Never-Kept-Secret");
    QCOMPARE(report, QStringLiteral("The keyring could not be used for the mail password: no "
                                    "keyring answers without a desktop session"));
    // The typed password is wiped even though it could not be stored.
    QVERIFY(child<QLineEdit>(dialog, "smtpPasswordEdit")->text().isEmpty());
    // Forget is enabled again once the keyring has answered, even with a failure.
    QVERIFY(child<QPushButton>(dialog, "forgetPasswordButton")->isEnabled());
    // The failure is shown only on the label: no message box is raised.
    QVERIFY(rig.h.dialogs.messages.isEmpty());

    // A program given no keyring at all says the same in its own words.
    rig.h.keyring = nullptr;
    rig.h.makeController();
    QVERIFY(rig.h.startUp({}));
    SettingsDialog bare(*rig.h.controller, rig.h.dialogs);
    bare.show();
    fillDeliveryPage(bare, {"", "", "smtp.example.org:587", 0, "reader", "", 25, ""});
    // With no keyring the report comes at once: the label is read straight after the click, with
    // no wait.
    child<QPushButton>(bare, "forgetPasswordButton")->click();
    QCOMPARE(child<QLabel>(bare, "keyringReportLabel")->text(),
             QStringLiteral("No keyring answers here: the password cannot be kept."));
}

void DeliverySettingsTest::okWritesTheDeliveryPageAsTheLoaderReadsIt() {
    // One edit seen three ways: what is typed, the DeliverySettings the loader must return, and
    // the exact bytes of the [Delivery] section.
    struct Case {
        const char* name;
        DeliveryTyping typed;
        DeliverySettings loaded;
        std::string lines;  // [Delivery] of the file, with @READER@ for the folder
    };
    // The cases cover several rules. A value holding a comma or quotes is written quoted, with the
    // inner quotes escaped. The IPv6 server is written quoted. Blanks around typed text are
    // trimmed before saving. With no MailTo, empty mail fields are accepted.
    const std::vector<Case> cases = {
        {"STARTTLS with a login and a command, two addresses",
         {"reader@kindle.example, second@example.org", "news@brindlemark.example",
          "smtp.example.org:587", 0, "me@example.org", "pass show \"mail/news sender\"", 30,
          "@READER@"},
         {"reader@kindle.example, second@example.org", "news@brindlemark.example",
          "smtp.example.org:587", SmtpSecurity::StartTls, "me@example.org",
          "pass show \"mail/news sender\"", 30, "@READER@"},
         "[Delivery]\n"
         "MailTo=\"reader@kindle.example, second@example.org\"\n"
         "MailFrom=news@brindlemark.example\n"
         "SmtpServer=smtp.example.org:587\n"
         "SmtpSecurity=starttls\n"
         "SmtpUser=me@example.org\n"
         "SmtpPasswordCommand=\"pass show \\\"mail/news sender\\\"\"\n"
         "MailMaxMB=30\n"
         "CopyTo=@READER@\n"},
        {"TLS to an IPv6 address, no login, the largest book",
         {"reader@kindle.example", "news@brindlemark.example", "[::1]:465", 1, "", "", 1024, ""},
         {"reader@kindle.example", "news@brindlemark.example", "[::1]:465", SmtpSecurity::Tls, "",
          "", 1024, ""},
         "[Delivery]\n"
         "MailTo=reader@kindle.example\n"
         "MailFrom=news@brindlemark.example\n"
         "SmtpServer=\"[::1]:465\"\n"
         "SmtpSecurity=tls\n"
         "SmtpUser=\n"
         "SmtpPasswordCommand=\n"
         "MailMaxMB=1024\n"
         "CopyTo=\n"},
        {"none to this machine, blanks around what was typed",
         {"  reader@localhost ", " news@localhost", " localhost:2525 ", 2, "", "", 1, ""},
         {"reader@localhost", "news@localhost", "localhost:2525", SmtpSecurity::None, "", "", 1,
          ""},
         "[Delivery]\n"
         "MailTo=reader@localhost\n"
         "MailFrom=news@localhost\n"
         "SmtpServer=localhost:2525\n"
         "SmtpSecurity=none\n"
         "SmtpUser=\n"
         "SmtpPasswordCommand=\n"
         "MailMaxMB=1\n"
         "CopyTo=\n"},
        {"a copy only: no mail, so nothing of mail is asked for",
         {"", "", "", 2, "", "", 25, "@READER@"},
         {"", "", "", SmtpSecurity::None, "", "", 25, "@READER@"},
         "[Delivery]\n"
         "MailTo=\n"
         "MailFrom=\n"
         "SmtpServer=\n"
         "SmtpSecurity=none\n"
         "SmtpUser=\n"
         "SmtpPasswordCommand=\n"
         "MailMaxMB=25\n"
         "CopyTo=@READER@\n"},
    };
    // Each case gets a fresh rig, so the settings file starts absent and the written section is
    // the page's alone.
    for (const Case& test : cases) {
        DeliveryRig rig;
        // A folder under the rig's data folder is used as the copy destination, so the expected
        // text can only be known once the rig exists.
        const std::string reader = rig.h.home.path() + "/READER/news";
        // Replaces the first "@READER@" (8 characters) with the folder; each case string holds at
        // most one. For example, "CopyTo=@READER@\n" becomes "CopyTo=" + home + "/READER/news\n".
        const auto withReader = [&](std::string text) {
            const std::size_t at = text.find("@READER@");
            if (at != std::string::npos) text.replace(at, 8, reader);
            return text;
        };
        DeliveryTyping typed = test.typed;
        // The same substitution goes into what is typed and what must be loaded, so both name the
        // same folder.
        typed.copyTo = QString::fromStdString(withReader(typed.copyTo.toStdString()));
        DeliverySettings loaded = test.loaded;
        loaded.copyTo = withReader(loaded.copyTo);
        QVERIFY(rig.h.startUp({}));
        SettingsDialog dialog(*rig.h.controller, rig.h.dialogs);
        dialog.show();
        fillDeliveryPage(dialog, typed);
        child<QPushButton>(dialog, "okButton")->click();
        // On a failure the first message's text is shown. value(0) gives an empty message when
        // there is none.
        QVERIFY2(
            rig.h.dialogs.messages.isEmpty(),
            qPrintable(QLatin1String(test.name) + ": " + rig.h.dialogs.messages.value(0).text));
        // A successful OK closes the dialog.
        QVERIFY2(!dialog.isVisible(), test.name);
        // The loader must read the written file without problems and return exactly the expected
        // settings.
        const IniSettingsLoad load = loadIniSettings(rig.iniPath());
        QVERIFY2(load.problems.empty(), test.name);
        QVERIFY2(load.settings.delivery == loaded, test.name);
        // The running program holds the new settings too, without a restart.
        QVERIFY2(rig.h.state().iniSettings().delivery == loaded, test.name);
        // The exact bytes of the section are compared, including its quoting and key order.
        QCOMPARE(deliverySection(fileBytes(rig.iniPath())), withReader(test.lines));
    }
}

void DeliverySettingsTest::cancelLeavesTheFileAsItWas() {
    DeliveryRig rig;
    // The file has no SmtpSecurity line and holds an unknown key, Future=kept. Cancel must leave
    // these bytes exactly as they are.
    const std::string ini =
        "[Delivery]\nMailTo=reader@kindle.example\nMailFrom=news@brindlemark.example\n"
        "SmtpServer=smtp.example.org:587\nSmtpUser=reader\nMailMaxMB=9\nFuture=kept\n";
    rig.h.home.write(kHarvestSettingsFileName, ini);
    QVERIFY(rig.h.startUp({}));
    const IniSettings before = rig.h.state().iniSettings();
    // MailMaxMB=9 shows the program read this file at start rather than its defaults.
    QCOMPARE(before.delivery.mailMaxMB, 9);
    SettingsDialog dialog(*rig.h.controller, rig.h.dialogs);
    dialog.show();
    // The dialog opens with the file's values, here the login.
    QCOMPARE(child<QLineEdit>(dialog, "smtpUserEdit")->text(), QStringLiteral("reader"));
    fillDeliveryPage(dialog, {"other@example.org", "me@example.org", "localhost:25", 2, "me",
                              "pass show mail", 3, "/media/reader"});
    // A password is typed but never stored: Cancel must not reach the keyring with it.
    typeInto(child<QLineEdit>(dialog, "smtpPasswordEdit"), "typed-never-stored");
    child<QPushButton>(dialog, "cancelButton")->click();
    QVERIFY(!dialog.isVisible());
    // The file is compared byte for byte, so even the unknown key and the absent line must be
    // unchanged.
    QCOMPARE(fileBytes(rig.iniPath()), ini);
    QVERIFY(rig.h.state().iniSettings() == before);
    // An empty report shows the keyring was never asked.
    QVERIFY(rig.h.state().keyringReport().empty());  // the keyring was never asked
}

void DeliverySettingsTest::refusedEditsSayWhyOnTheirField() {
    struct Case {
        const char* name;
        DeliveryTyping typed;
        const char* button;
        QString message;
        const char* field;  // where the focus goes
    };
    // An edit that passes every check. Each case differs from it in one field only.
    const DeliveryTyping sound{"reader@kindle.example",
                               "news@brindlemark.example",
                               "smtp.example.org:587",
                               0,
                               "reader",
                               "",
                               25,
                               ""};
    // Copies sound, then applies one change to the copy, so the case's message can only come from
    // that field.
    const auto with = [&](auto change) {
        DeliveryTyping typed = sound;
        change(typed);
        return typed;
    };
    // The second case shows that, in a list of addresses, the message names the one that fails.
    // The two Store cases show that the login and the server are checked before the keyring is
    // asked.
    const std::vector<Case> cases = {
        {"an address without @", with([](DeliveryTyping& t) { t.mailTo = "reader.example.org"; }),
         "okButton", "Not a mail address in MailTo: \"reader.example.org\".", "mailToEdit"},
        {"one good address, one not",
         with([](DeliveryTyping& t) { t.mailTo = "reader@kindle.example, second"; }), "okButton",
         "Not a mail address in MailTo: \"second\".", "mailToEdit"},
        {"mail without a sender", with([](DeliveryTyping& t) { t.mailFrom = ""; }), "okButton",
         "MailFrom holds no mail address.", "mailFromEdit"},
        {"a server that is not host:port",
         with([](DeliveryTyping& t) { t.server = "smtp.example.org:submission"; }), "okButton",
         "SmtpServer \"smtp.example.org:submission\" is not host:port (bad port).",
         "smtpServerEdit"},
        {"mail without a server", with([](DeliveryTyping& t) { t.server = ""; }), "okButton",
         "SmtpServer \"\" is not host:port (no host).", "smtpServerEdit"},
        {"no TLS to a server off this machine", with([](DeliveryTyping& t) { t.security = 2; }),
         "okButton",
         "SmtpSecurity=none is only for a mail server on this machine (127.0.0.1, ::1 or "
         "localhost), not smtp.example.org.",
         "smtpSecurityBox"},
        {"a password without a login to keep it under",
         with([](DeliveryTyping& t) { t.user = ""; }), "storePasswordButton",
         "Type the mail server login first: the keyring keeps the password under the login and "
         "the server.",
         "smtpPasswordEdit"},
        {"a password for a server that is not host:port",
         with([](DeliveryTyping& t) { t.server = "user@smtp.example.org"; }), "storePasswordButton",
         "SmtpServer \"user@smtp.example.org\" is not host:port (not a host name or address).",
         "smtpPasswordEdit"},
    };
    for (const Case& test : cases) {
        DeliveryRig rig;
        QVERIFY(rig.h.startUp({}));
        SettingsDialog dialog(*rig.h.controller, rig.h.dialogs);
        dialog.show();
        fillDeliveryPage(dialog, test.typed);
        // A password is typed in every case: the Store cases then have one to store, and the OK
        // cases show that OK does not store it.
        typeInto(child<QLineEdit>(dialog, "smtpPasswordEdit"), "Typed-Secret");
        // The page the user looks at is another when OK is clicked.
        child<QTabWidget>(dialog, "settingsPages")->setCurrentIndex(0);
        child<QPushButton>(dialog, test.button)->click();
        // Exactly one message per refused edit.
        QCOMPARE(rig.h.dialogs.messages.size(), 1);
        QCOMPARE(rig.h.dialogs.messages[0].text, test.message);
        QCOMPARE(rig.h.dialogs.messages[0].icon, MessageIcon::Exclamation);
        QVERIFY2(dialog.isVisible(), test.name);
        // The rig starts with no settings file, and a refused edit must not create one.
        QVERIFY2(!rig.h.home.exists(kHarvestSettingsFileName), test.name);
        // Refused before the keyring is asked, even in the Store cases.
        QVERIFY2(rig.h.state().keyringReport().empty(), test.name);
        // Only a refused OK is checked for returning to the Delivery page and focusing the field
        // at fault.
        if (QLatin1String(test.button) == QLatin1String("okButton")) {
            QCOMPARE(child<QTabWidget>(dialog, "settingsPages")->currentWidget(),
                     child<QWidget>(dialog, "deliveryPage"));
            QCOMPARE(dialog.focusWidget(), child<QWidget>(dialog, test.field));
        }
    }
}

void DeliverySettingsTest::theReadersFolderIsChosenThroughTheDialogServices() {
    DeliveryRig rig;
    QVERIFY(rig.h.startUp({}));
    SettingsDialog dialog(*rig.h.controller, rig.h.dialogs);
    dialog.show();
    auto* box = child<QLineEdit>(dialog, "copyToEdit");
    // The rig's data folder is the folder the fake dialog will answer with.
    const QString chosen = QString::fromStdString(rig.h.home.path());
    // One answer is queued. The second Browse gets none, which the dialog takes as a cancel.
    rig.h.dialogs.answers = {chosen};
    child<QPushButton>(dialog, "browseCopyToButton")->click();
    QCOMPARE(box->text(), chosen);
    // Cancelled: the box keeps what it had.
    child<QPushButton>(dialog, "browseCopyToButton")->click();
    QCOMPARE(box->text(), chosen);
    QCOMPARE(rig.h.dialogs.asked.size(), 2);
    QCOMPARE(rig.h.dialogs.asked[0].title, QStringLiteral("Locate the Reader's Folder"));
    // The first Browse starts in the user's home folder, because the box is still empty.
    QCOMPARE(rig.h.dialogs.asked[0].fileName, QDir::homePath());
    // The second starts at the folder already in the box.
    QCOMPARE(rig.h.dialogs.asked[1].fileName, chosen);
    child<QPushButton>(dialog, "okButton")->click();
    // OK writes the chosen folder as CopyTo.
    QCOMPARE(loadIniSettings(rig.iniPath()).settings.delivery.copyTo, chosen.toStdString());
}

void DeliverySettingsTest::aStoredPasswordIsInTheKeyringOnlyAndAMailingUsesIt() {
    if (!inKeyringSession()) QSKIP("needs tests/support/keyring_session.sh");
    TempFolder folder;
    TempFolder maildir;
    TestCa ca(folder.path());
    // A password that cannot appear by chance, so finding it in any file or in the log means it
    // leaked there.
    const std::string password = "Dialog-Typed-Secret-7";
    // The local mail server requires STARTTLS and a login of "reader" with this password. Its
    // certificate comes from the test CA for the loopback address.
    SmtpTestServer server(
        {SmtpServerSetup::Security::StartTls, ca.loopback(), "reader", password, {}},
        maildir.path());
    DeliveryRig rig;
    QVERIFY(rig.h.startUp({}));
    // Held in a unique_ptr so a fresh dialog on the same controller can replace it later, for
    // Forget.
    auto dialog = std::make_unique<SettingsDialog>(*rig.h.controller, rig.h.dialogs);
    dialog->show();
    // The server box gets the test server's own address, so the saved settings point at it.
    fillDeliveryPage(*dialog, {"reader@kindle.example", "news@brindlemark.example",
                               QString::fromStdString(server.address()), 0, "reader", "", 25, ""});

    // The dialog waits for nothing: the box is wiped and the buttons rest
    // while the keyring is asked.
    auto* box = child<QLineEdit>(*dialog, "smtpPasswordEdit");
    // The password box hides what is typed.
    QCOMPARE(box->echoMode(), QLineEdit::Password);
    typeInto(box, QString::fromStdString(password));
    // The four checks after the click run with no wait between them, so they show the state while
    // the keyring is still being asked.
    child<QPushButton>(*dialog, "storePasswordButton")->click();
    QVERIFY(box->text().isEmpty());
    QVERIFY(rig.h.state().keyringBusy());
    QVERIFY(!child<QPushButton>(*dialog, "forgetPasswordButton")->isEnabled());
    QCOMPARE(child<QLabel>(*dialog, "keyringReportLabel")->text(),
             QStringLiteral("Storing the password in the keyring..."));
    // Here the wait's result is checked, so a keyring that never answers fails the case.
    QVERIFY(waitFor([&] { return !rig.h.state().keyringBusy(); }, kKeyringMs));
    QCOMPARE(child<QLabel>(*dialog, "keyringReportLabel")->text(),
             QStringLiteral("Password stored in the keyring."));
    // OK saves the login and server the password was stored under.
    child<QPushButton>(*dialog, "okButton")->click();
    QVERIFY(rig.h.dialogs.messages.isEmpty());

    // Under the login and server the file now holds, as a mailing reads them.
    const DeliverySettings saved = loadIniSettings(rig.iniPath()).settings.delivery;
    // A second SmtpKeyring, not the one the program used, reads the password back from the keyring
    // under the saved login and server.
    SmtpKeyring reader;
    QCOMPARE(readBack(reader, saved.smtpUser, saved.smtpServer).password, password);
    // The password is in no file under the data folder, and not in the log.
    QCOMPARE(filesHolding(rig.h.home.path(), password), QStringList());
    QVERIFY(rig.h.log.str().find(password) == std::string::npos);
    // A file for the sender to attach.
    rig.h.home.write("news13.epub", "PK book");
    // Sends one book using only the saved settings and the test CA. A missing reply within the
    // bound becomes Failure(0, "no answer"). The same lambda is run again after Forget, so the two
    // runs differ only in the keyring.
    const auto mail = [&] {
        CurlMailSender sender(saved, ca.caCertPath());
        std::optional<MailResult> result;
        sender.send({rig.h.home.file("news13.epub"), "News"},
                    [&](MailResult end) { result = end; });
        waitFor([&] { return result.has_value(); }, kKeyringMs);
        return result.value_or(MailResult{Failure(0, "no answer")});
    };
    const MailResult sent = mail();
    QVERIFY2(sent.sent(), sent.failure ? sent.failure->description().c_str() : "");
    // The server received exactly one message.
    QCOMPARE(server.received().size(), std::size_t(1));

    // Forget, from the dialog opened again.
    dialog = std::make_unique<SettingsDialog>(*rig.h.controller, rig.h.dialogs);
    dialog->show();
    child<QPushButton>(*dialog, "forgetPasswordButton")->click();
    QVERIFY(waitFor([&] { return !rig.h.state().keyringBusy(); }, kKeyringMs));
    QCOMPARE(child<QLabel>(*dialog, "keyringReportLabel")->text(),
             QStringLiteral("Password removed from the keyring."));
    const PasswordResult gone = readBack(reader, saved.smtpUser, saved.smtpServer);
    QVERIFY(!gone.ok());
    // The second mailing fails for want of a password, and the server count stays at one, so
    // nothing was delivered.
    const MailResult refused = mail();
    QVERIFY(!refused.sent());
    QVERIFY2(refused.failure->description().starts_with("No password for reader@"),
             refused.failure->description().c_str());
    QCOMPARE(server.received().size(), std::size_t(1));
}

// Builds the application object and runs the private slots in order.
QTEST_MAIN(DeliverySettingsTest)
#include "test_ui_delivery_settings.moc"
