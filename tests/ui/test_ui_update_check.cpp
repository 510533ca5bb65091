// "Check for Update" through the real transfer against a version file served
// on loopback; BRINDLEMARK_UPDATE_URL points the program at it.
#include <httplib.h>

#include <QPushButton>
#include <QtTest>
#include <memory>
#include <mutex>

#include "net/curl_transfer.h"
#include "net/update_check.h"
#include "program_harness.h"
#include "support/loopback_server.h"

using namespace bm;
using namespace bm::test;

// Named, not anonymous: the test class below holds these and is seen by moc.
namespace version_check_fixtures {

// Serves /zarn/current.txt with the text given, or with a 404.
class VersionServer {
public:
    // The handler is registered before start() so the first request already finds it. It reads
    // m_text and m_missing under m_mutex because requests may be answered on a thread other than
    // the one calling serve().
    VersionServer() {
        m_server.http().Get("/zarn/current.txt",
                            [this](const httplib::Request&, httplib::Response& r) {
                                std::lock_guard lock(m_mutex);
                                // With m_missing set, the reply is a 404 whose body is HTML. The
                                // 404 row expects the check to report the status and not read the
                                // body as a version.
                                if (m_missing) {
                                    r.status = 404;
                                    r.set_content("<html>not here</html>", "text/html");
                                    return;
                                }
                                r.set_content(m_text, "text/plain");
                            });
        m_server.start();
    }
    // Both the text and the 404 switch change under one lock, so a request never sees one without
    // the other. Each test row calls this before building its rig.
    void serve(std::string text, bool missing) {
        std::lock_guard lock(m_mutex);
        m_text = std::move(text);
        m_missing = missing;
    }
    // With an empty path this is the server's root address. initTestCase exports it as the update
    // address, and answers_data builds the expected download page from it.
    std::string base() const { return m_server.url(""); }

private:
    LoopbackServer m_server;
    std::mutex m_mutex;
    std::string m_text;
    bool m_missing = false;
};

// The program started on a data folder with the settings given, checking
// through the real transfer.
struct CheckRig {
    // Order matters here. options.dat is written before startUp, and messages go to the rig's own
    // WindowMessages until the window exists, then to the window's. If startUp fails, no window is
    // made and window() must not be called.
    explicit CheckRig(const StoredOptions& stored) {
        home.write("options.dat", optionsDat(stored));
        controller.setMessages(&messages);
        started = controller.startUp({});
        if (started) {
            m_window = std::make_unique<MainWindow>(controller, dialogs);
            controller.setMessages(&m_window->messages());
            m_window->show();
        }
    }
    // The destructor body runs before any member is destroyed. So the controller stops pointing at
    // the window's messages before m_window, declared last and destroyed first, goes away.
    ~CheckRig() { controller.setMessages(nullptr); }
    MainWindow& window() { return *m_window; }
    std::string status() const { return controller.state().status(); }

    // The answer has come when the message has been shown.
    bool answered() {
        // Spins the event loop for up to 20000 ms until a message is recorded, because the fetch
        // finishes after the click returns. It returns false on timeout.
        return QTest::qWaitFor([this] { return !dialogs.messages.isEmpty(); }, 20000);
    }

    // Members are built in declaration order, so transfer, clock, builder and log all exist before
    // controller, which is given them. The builder is built on the clock above it.
    TestHome home;
    CurlTransfer transfer;
    FakeDialogs dialogs;
    FixedDateClock clock;
    FakeBuildPhase builder{clock};
    std::ostringstream log;
    Controller controller{{transfer, clock, builder, nullptr, {}, &log}};
    WindowMessages messages{dialogs, nullptr};
    bool started = false;

private:
    std::unique_ptr<MainWindow> m_window;
};

}  // namespace version_check_fixtures

using namespace version_check_fixtures;

// One VersionServer made in initTestCase serves every slot. answers runs once per row of
// answers_data, each time with a fresh rig.
class UpdateCheckTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void answers_data();
    void answers();
    void controlsAreLockedDuringTheCheckOnly();

private:
    std::unique_ptr<VersionServer> m_server;
};

void UpdateCheckTest::initTestCase() {
    m_server = std::make_unique<VersionServer>();
    // Set before any rig starts, so every controller made afterwards checks against the loopback
    // server.
    qputenv("BRINDLEMARK_UPDATE_URL", QByteArray::fromStdString(m_server->base()));
}

void UpdateCheckTest::cleanupTestCase() {
    qunsetenv("BRINDLEMARK_UPDATE_URL");
    m_server.reset();
}

void UpdateCheckTest::answers_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("message");
    const QString page = QString::fromStdString(m_server->base()) + "/ZARN/";
    // Messages break lines with "\r", never "\n". The answers test rejects any '\n' in the shown
    // text.
    const QString contact = "\rPlease contact " + QString::fromStdString(supportEmailAddress());
    const QString newer = "There is a newer version available online:\r" + page;
    const QString same = QStringLiteral("You already have the newest version.");
    // Every discrepancy message names the program's own version as 1.2.0, followed by the contact
    // line.
    const auto discrepancy = [&](const char* remote) {
        return QStringLiteral("There is a version discrepancy: ") + remote + " vs. 1.2.0" + contact;
    };
    const int info = int(MessageIcon::Information);
    const int critical = int(MessageIcon::Critical);
    // Text after the three numbers, as in "1.2.0 beta", still counts as the same version.
    QTest::newRow("1.2.0") << "1.2.0" << false << info << same;
    QTest::newRow("1.2.0 beta") << "1.2.0 beta" << false << info << same;
    // A trailing CRLF does not stop 1.3.0 from counting as newer. "Version 1.2.0" also counts as
    // newer.
    QTest::newRow("1.3.0") << "1.3.0\r\n" << false << info << newer;
    QTest::newRow("2.0") << "2.0" << false << info << newer;
    QTest::newRow("Version 1.2.0") << "Version 1.2.0" << false << info << newer;
    // In each discrepancy row, the expected remote text matches the characters at offsets 0, 2 and
    // 4 joined by dots. So "1.10.0" gives "1.1..", "1.2" gives "1.2." and an empty file gives
    // "..".
    QTest::newRow("1.1.9") << "1.1.9" << false << critical << discrepancy("1.1.9");
    QTest::newRow("1.2") << "1.2" << false << critical << discrepancy("1.2.");
    QTest::newRow("1.10.0") << "1.10.0" << false << critical << discrepancy("1.1..");
    QTest::newRow("empty") << "" << false << critical << discrepancy("..");
    // For a 404 only the start of the text is fixed; the test compares it with startsWith.
    QTest::newRow("404") << "" << true << critical
                         << QStringLiteral(
                                "The check for a newer version could not be made:\rHTTP 404");
}

void UpdateCheckTest::answers() {
    QFETCH(QString, document);
    QFETCH(bool, missing);
    QFETCH(int, icon);
    QFETCH(QString, message);
    // Set before the rig is built, so the fetch started by the click finds this row's document.
    m_server->serve(document.toStdString(), missing);

    // Default stored options leave "Proxy:" unticked, so proxyEdit is expected to stay disabled
    // afterwards.
    CheckRig rig({});
    QVERIFY(rig.started);
    MainWindow& window = rig.window();
    FakeDialogs& dialogs = rig.dialogs;
    window.findChild<QPushButton*>(QStringLiteral("checkForUpdateButton"))->click();
    QVERIFY(rig.answered());

    // Exactly one message: a second box would mean the answer was reported twice.
    QCOMPARE(dialogs.messages.size(), 1);
    const FakeDialogs::Message& shown = dialogs.messages[0];
    QCOMPARE(int(shown.icon), icon);
    if (missing) {
        // The reason follows; its wording is the transfer's.
        QVERIFY2(shown.text.startsWith(message), qPrintable(shown.text));
    } else {
        QCOMPARE(shown.text, message);
    }
    QVERIFY(!shown.text.contains(QLatin1Char('\n')));
    // After the answer the status is back to "Not connected.", and every listed control except
    // proxyEdit is enabled again.
    QCOMPARE(rig.status(), std::string("Not connected."));
    for (const char* name :
         {"startButton", "pickMyNewsButton", "proxyEdit", "proxyBox", "checkForUpdateButton"}) {
        const bool expected = std::string(name) != "proxyEdit";  // "Proxy:" unticked
        QCOMPARE(window.findChild<QWidget*>(QLatin1String(name))->isEnabled(), expected);
    }
    QVERIFY(!rig.controller.ended());
}

void UpdateCheckTest::controlsAreLockedDuringTheCheckOnly() {
    m_server->serve("1.2.0", false);
    StoredOptions stored;
    // With the proxy off, proxyEdit must end disabled. That tells "unlocked" apart from "following
    // Proxy:".
    stored.useProxy = 0;
    CheckRig rig(stored);
    QVERIFY(rig.started);
    MainWindow& window = rig.window();
    FakeDialogs& dialogs = rig.dialogs;
    const auto enabled = [&](const char* name) {
        return window.findChild<QWidget*>(QLatin1String(name))->isEnabled();
    };
    std::map<std::string, bool> whileShown;
    // Records each control's enabled state at the moment the message is shown, before the message
    // call returns.
    dialogs.onMessage = [&](const FakeDialogs::Message&) {
        for (const char* name :
             {"startButton", "pickMyNewsButton", "proxyEdit", "proxyBox", "checkForUpdateButton"}) {
            whileShown[name] = enabled(name);
        }
    };
    std::string statusWhileShown;
    // The new handler captures the first one by value as record, so reassigning onMessage keeps
    // both. It also records the status at that moment.
    dialogs.onMessage = [&, record = dialogs.onMessage](const FakeDialogs::Message& m) {
        record(m);
        statusWhileShown = rig.status();
    };
    window.findChild<QPushButton*>(QStringLiteral("checkForUpdateButton"))->click();
    // Checked straight after the click, before the event loop runs, so the lock must take effect
    // when the check starts.
    QVERIFY(!enabled("startButton"));  // locked while the fetch runs
    QVERIFY(rig.answered());
    QCOMPARE(whileShown["startButton"], false);
    QCOMPARE(whileShown["pickMyNewsButton"], false);
    QCOMPARE(whileShown["proxyEdit"], false);
    QCOMPARE(whileShown["proxyBox"], false);
    // While the answer is shown, only the update button is already enabled. The other controls
    // unlock after the message returns.
    QCOMPARE(whileShown["checkForUpdateButton"], true);
    QCOMPARE(statusWhileShown, std::string("Not connected."));
    // The proxy box follows "Proxy:" again.
    QVERIFY(!enabled("proxyEdit"));
    QVERIFY(enabled("startButton"));
}

QTEST_MAIN(UpdateCheckTest)
#include "test_ui_update_check.moc"
