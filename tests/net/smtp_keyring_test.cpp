// The mail password in a real keyring: gnome-keyring's Secret Service on a
// D-Bus session of the test's own (tests/support/keyring_session.sh), reached
// through QtKeychain as on a desktop. Skipped outside such a session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "net/curl_mail_sender.h"
#include "net/smtp_keyring.h"
#include "support/event_loop_wait.h"
#include "support/smtp_test_server.h"
#include "support/temp_folder.h"
#include "support/test_ca.h"

namespace bm::test {
namespace {

// A keyring answers at once; this is the margin of a loaded machine.
constexpr int kKeyringMs = 120'000;

bool inKeyringSession() {
    return std::getenv("BM_KEYRING_SESSION") != nullptr;
}

// Turns the callback-based store into a blocking call by spinning waitFor until the callback
// fires. The nested optional tells "no answer yet" (outer empty) apart from "answered with
// success" (outer holding an empty inner). On timeout the EXPECT fails and a Failure numbered 0 is
// returned, so the caller's ASSERT_FALSE fails as well.
std::optional<Failure> stored(SmtpKeyring& keyring, const std::string& user,
                              const std::string& server, const std::string& password) {
    std::optional<std::optional<Failure>> outcome;
    keyring.store(user, server, password,
                  [&](std::optional<Failure> failure) { outcome = failure; });
    EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }, kKeyringMs));
    return outcome.value_or(Failure(0, "no answer"));
}

// Same waiting scheme as stored(), for forgetting an entry.
std::optional<Failure> forgotten(SmtpKeyring& keyring, const std::string& user,
                                 const std::string& server) {
    std::optional<std::optional<Failure>> outcome;
    keyring.forget(user, server, [&](std::optional<Failure> failure) { outcome = failure; });
    EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }, kKeyringMs));
    return outcome.value_or(Failure(0, "no answer"));
}

// A single optional is enough here because PasswordResult carries its own failure. On timeout the
// result has no password and a failure numbered 0.
PasswordResult readBack(SmtpKeyring& keyring, const std::string& user, const std::string& server) {
    std::optional<PasswordResult> outcome;
    keyring.read(user, server, [&](PasswordResult result) { outcome = std::move(result); });
    EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }, kKeyringMs));
    return outcome.value_or(PasswordResult{{}, Failure(0, "no answer")});
}

// Entries are keyed by both user and server. Forgetting one entry must leave the other readable,
// and forgetting one that is already gone still reports no failure.
TEST(SmtpKeyring, APasswordIsStoredPerUserAndServerReadBackAndForgotten) {
    if (!inKeyringSession()) GTEST_SKIP() << "needs tests/support/keyring_session.sh";
    SmtpKeyring keyring;
    ASSERT_FALSE(stored(keyring, "reader", "mail.example.org:587", "first-secret"));
    ASSERT_FALSE(stored(keyring, "reader", "other.example.org:587", "second-secret"));
    EXPECT_EQ(readBack(keyring, "reader", "mail.example.org:587").password, "first-secret");
    EXPECT_EQ(readBack(keyring, "reader", "other.example.org:587").password, "second-secret");
    EXPECT_FALSE(forgotten(keyring, "reader", "mail.example.org:587"));
    // After forget, the read fails with a description that names user@server and also mentions the
    // missing SmtpPasswordCommand.
    const PasswordResult gone = readBack(keyring, "reader", "mail.example.org:587");
    ASSERT_FALSE(gone.ok());
    EXPECT_EQ(gone.failure->description(),
              "No password for reader@mail.example.org:587 in the keyring, and no "
              "SmtpPasswordCommand");
    EXPECT_EQ(readBack(keyring, "reader", "other.example.org:587").password, "second-secret");
    EXPECT_FALSE(forgotten(keyring, "reader", "mail.example.org:587")) << "forgetting twice";
    // The session's home is the keyring's own: it holds the password, encrypted.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::getenv("HOME"))) {
        // Only the second password is searched for, since the first has already been forgotten;
        // every regular file under HOME is read whole.
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(readFile(entry.path().string()).find("second-secret"), std::string::npos)
            << entry.path() << " holds the password in clear";
    }
}

// Runs end to end. The settings carry no password, so the sender has to look it up in the keyring
// under smtpUser and smtpServer. The server accepts only that password, so one received message
// proves the lookup worked.
TEST(SmtpKeyring, WithoutAPasswordCommandTheMailLogsInWithTheKeyringsPassword) {
    if (!inKeyringSession()) GTEST_SKIP() << "needs tests/support/keyring_session.sh";
    TempFolder folder;
    TempFolder maildir;
    TestCa ca(folder.path());
    const std::string password = "Keyring-Held-Secret-42";
    SmtpTestServer server(
        {SmtpServerSetup::Security::StartTls, ca.loopback(), "reader", password, {}},
        maildir.path());
    SmtpKeyring keyring;
    // Stored under server.address(), the same string later set as smtpServer, because the keyring
    // key is the user plus the server.
    ASSERT_FALSE(stored(keyring, "reader", server.address(), password));

    DeliverySettings settings;
    settings.mailTo = "reader@kindle.example";
    settings.mailFrom = "news@brindlemark.example";
    settings.smtpServer = server.address();
    settings.smtpUser = "reader";
    writeFile(folder.file("news13.epub"), "PK book");
    CurlMailSender sender(settings, ca.caCertPath());
    std::optional<MailResult> result;
    sender.send({folder.file("news13.epub"), "News"}, [&](MailResult end) { result = end; });
    // Waits the keyring margin, because the send includes the keyring lookup.
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }, kKeyringMs));
    EXPECT_TRUE(result->sent()) << result->failure->description();
    EXPECT_EQ(server.received().size(), 1u);
}

}  // namespace
}  // namespace bm::test
