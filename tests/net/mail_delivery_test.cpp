// The book mailed to a real SMTP server on loopback (aiosmtpd) that demands
// STARTTLS with a certificate of a test CA, and a login. Runs in namespaces
// of its own (tests/support/isolated_run.sh): only loopback, and one
// address off loopback that leads nowhere.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "net/curl_mail_sender.h"
#include "support/event_loop_wait.h"
#include "support/password_scripts.h"
#include "support/smtp_test_server.h"
#include "support/tcp_listener.h"
#include "support/temp_folder.h"
#include "support/test_ca.h"

namespace bm::test {
namespace {

using namespace std::chrono_literals;

// The login the test server requires. It is also part of the AUTH PLAIN forms that passwordForms
// builds.
const std::string kUser = "reader";
// The test's own choice; looked for as it is and in the base64 forms that
// AUTH LOGIN and AUTH PLAIN send.
const std::string kPassword = "Quince-7-Harbour-Lantern";
// Must come back both as the envelope sender and as the From header.
const std::string kFrom = "news@brindlemark.example";
// Two recipients in one value. The server must receive them as two envelope recipients in this
// order, while the To header keeps the text exactly as given.
const std::string kTo = "reader@kindle.example, second@example.org";
// The subject contains non-ASCII bytes, and the Subject header must come back equal to them.
const std::string kTitle = "Morning News \xE2\x80\x94 5 March";
// A mailing ends in well under a second; this is the margin of a machine
// loaded many times over.
constexpr int kMailingMs = 180'000;

// The last two start no server: Closed points at a loopback port with nothing listening, and
// OffLoopback at an address outside loopback.
enum class Server { StartTls, ImplicitTls, Plain, OtherCa, Closed, OffLoopback };
// NoLogin sets no user. KeyringAbsent sets a user but no password command. Both leave the command
// empty.
enum class Password { Right, Wrong, CommandFails, CommandHangs, NoLogin, KeyringAbsent };

struct MailCase {
    std::string name;
    Server server;
    SmtpSecurity security;
    Password password;
    // How the failure's text begins; empty when the mail goes.
    std::string failure = {};
    std::string bookName = "news13.epub";
    std::string attachmentType = "application/epub+zip";
    // Well under the default limit of 25 MB.
    std::size_t bookBytes = 300'000;
    int mailMaxMB = 25;
    // The test server refuses these recipients, with a 550 answer.
    std::vector<std::string> refusedRecipients = {};
};

// QByteArray::toBase64 with its default options gives standard base64 with padding.
std::string base64(const std::string& text) {
    return QByteArray::fromStdString(text).toBase64().toStdString();
}

// The password in every form it could leak in.
std::vector<std::string> passwordForms() {
    // The bare password, its AUTH LOGIN form, and two AUTH PLAIN forms: one with an empty
    // authorization identity and one that repeats the user there.
    return {kPassword, base64(kPassword), base64(std::string(1, '\0') + kUser + '\0' + kPassword),
            base64(kUser + '\0' + kUser + '\0' + kPassword)};
}

// Random bytes, CR LF and lone dots among them, as a book's zip has.
std::string bookBytes(std::size_t size) {
    // A fixed seed gives the same bytes in every run, so a failing comparison can be repeated.
    std::mt19937 random(20240305);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
    // The book begins with CR LF, a lone dot, CR LF, the sequence that ends an SMTP message body.
    // The byte-for-byte comparison in expectMailed shows whether it arrived intact.
    bytes.replace(0, 5, "\r\n.\r\n");
    return bytes;
}

// A loopback port where nothing listens.
int closedPort() {
    // The listener goes out of scope as the function returns, leaving the port with nothing
    // listening.
    TcpListener listener("127.0.0.1");
    return listener.port();
}

class MailDeliveryTest : public ::testing::Test {
protected:
    // The command the case's password comes from, written into the store
    // (which stands for a password manager: not the data folder).
    std::string passwordCommand(Password password) {
        // Right, Wrong, Fails and Hangs each write a script into the store and return its path as
        // the command. NoLogin and KeyringAbsent return an empty command.
        switch (password) {
            case Password::Right:
                return passwords.write(PasswordScript::Right);
            case Password::Wrong:
                return passwords.write(PasswordScript::Wrong);
            case Password::CommandFails:
                return passwords.write(PasswordScript::Fails);
            case Password::CommandHangs:
                return passwords.write(PasswordScript::Hangs);
            case Password::NoLogin:
            case Password::KeyringAbsent:
                break;
        }
        return {};
    }

    std::optional<SmtpTestServer> startServer(Server server,
                                              const std::vector<std::string>& refused) {
        // By default the server uses STARTTLS, a certificate from the test CA for loopback, and
        // requires the kUser login.
        SmtpServerSetup setup{SmtpServerSetup::Security::StartTls, ca.loopback(), kUser, kPassword,
                              refused};
        if (server == Server::ImplicitTls) setup.security = SmtpServerSetup::Security::Tls;
        if (server == Server::OtherCa) setup.certificate = otherCa.loopback();
        // A plain server gets no certificate and no login; only the refused list is kept.
        if (server == Server::Plain)
            setup = {SmtpServerSetup::Security::Plain, {}, {}, {}, refused};
        // Closed and OffLoopback start nothing; the caller points the settings at a port or
        // address itself.
        if (server == Server::Closed || server == Server::OffLoopback) return std::nullopt;
        // Built in place inside the optional, which then holds the running server.
        return std::optional<SmtpTestServer>(std::in_place, setup, maildir.path());
    }

    // Each call builds its own sender with the test CA's certificate path. The 1 s password
    // deadline is what produces the "within 1 s" text of the hanging-command case. If no end
    // arrives within kMailingMs, a Failure numbered 0 is returned so the caller's checks still
    // run.
    MailResult mail(const DeliverySettings& settings, const std::string& bookPath) {
        CurlMailSender sender(settings, ca.caCertPath());
        sender.setPasswordDeadline(1s);
        std::optional<MailResult> result;
        sender.send({bookPath, kTitle}, [&](MailResult ended) { result = std::move(ended); });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }, kMailingMs));
        return result.value_or(MailResult{Failure(0, "no end within the wait")});
    }

    TempFolder data;  // the data folder, where the book is built
    TempFolder certificates;
    TempFolder otherCertificates;
    TempFolder store;
    PasswordScripts passwords{store.path(), kPassword, kUser};
    TempFolder maildir;
    // Members are built in declaration order, so the scripts come after the store and each CA
    // after its folder.
    TestCa ca{certificates.path()};
    TestCa otherCa{otherCertificates.path()};
};

// Checks the one mail received: its envelope, its headers, and two MIME parts. The second part
// must be the book as an attachment with the case's name, type and exact bytes.
void expectMailed(const MailCase& test, const SmtpTestServer& server, const std::string& book) {
    const std::vector<ReceivedMail> mails = server.received();
    ASSERT_EQ(mails.size(), 1u);
    const ReceivedMail& mail = mails.front();
    EXPECT_EQ(mail.mailFrom, kFrom);
    EXPECT_EQ(mail.recipients,
              (std::vector<std::string>{"reader@kindle.example", "second@example.org"}));
    EXPECT_EQ(mail.headers.at("Subject"), kTitle);
    EXPECT_EQ(mail.headers.at("From"), kFrom);
    EXPECT_EQ(mail.headers.at("To"), kTo);
    // The date must have an optional weekday, a day, a month name, a four-digit year, a time and a
    // numeric zone, as in RFC 5322.
    EXPECT_TRUE(std::regex_match(mail.headers.at("Date"),
                                 std::regex(R"(([A-Z][a-z]{2}, )?\d{1,2} [A-Z][a-z]{2} \d{4} )"
                                            R"(\d{2}:\d{2}:\d{2} [+-]\d{4})")))
        << mail.headers.at("Date");
    // The Message-ID must be in angle brackets, with no spaces or extra brackets, and the sender's
    // domain after the @.
    EXPECT_TRUE(std::regex_match(mail.headers.at("Message-ID"),
                                 std::regex(R"(<[^<>@ ]+@brindlemark\.example>)")))
        << mail.headers.at("Message-ID");
    ASSERT_EQ(mail.parts.size(), 2u);
    EXPECT_EQ(mail.parts[0].contentType, "text/plain");
    EXPECT_EQ(mail.parts[1].contentType, test.attachmentType);
    EXPECT_EQ(mail.parts[1].disposition, "attachment");
    EXPECT_EQ(mail.parts[1].fileName, test.bookName);
    // EXPECT_TRUE instead of EXPECT_EQ keeps gtest from printing hundreds of kilobytes of binary
    // on a mismatch.
    EXPECT_TRUE(mail.parts[1].content == book) << "the attachment differs from the book";
}

// Goes through every regular file under the folder, subfolders included, and fails for each form
// of the password found in it.
void expectNoPasswordIn(const std::string& folder) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string contents = readFile(entry.path().string());
        for (const std::string& form : passwordForms())
            EXPECT_EQ(contents.find(form), std::string::npos) << entry.path() << " holds it";
    }
}

// Only the isolated run sets this variable; without it the off-loopback case is skipped.
bool offLoopbackAddressHere() {
    return std::getenv("BM_OFF_LOOPBACK_ADDRESS") != nullptr;
}

TEST_F(MailDeliveryTest, TheBookReachesTheServerOrTheFailureSaysWhyInOneLine) {
    // No session bus, as in a run from cron: the keyring cannot be asked.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + store.file("no-bus")).c_str(), 1);
    // DISPLAY is cleared as well, so no graphical session is available to the KeyringAbsent case
    // either.
    unsetenv("DISPLAY");
    // In the MailMaxMB case, 1,572,864 bytes is 1.5 times 1,048,576, so the text reports 1.5 MB
    // against the 1 MB limit.
    const std::vector<MailCase> cases = {
        {.name = "sent over STARTTLS",
         .server = Server::StartTls,
         .security = SmtpSecurity::StartTls,
         .password = Password::Right},
        {.name = "sent over TLS, the converter's package",
         .server = Server::ImplicitTls,
         .security = SmtpSecurity::Tls,
         .password = Password::Right,
         .bookName = "news13.prc",
         .attachmentType = "application/octet-stream"},
        {.name = "sent without TLS to loopback, no login",
         .server = Server::Plain,
         .security = SmtpSecurity::None,
         .password = Password::NoLogin},
        {.name = "wrong password",
         .server = Server::StartTls,
         .security = SmtpSecurity::StartTls,
         .password = Password::Wrong,
         .failure =
             "The mail server refused the login: 535 5.7.8 Authentication credentials invalid"},
        {.name = "a recipient refused",
         .server = Server::StartTls,
         .security = SmtpSecurity::StartTls,
         .password = Password::Right,
         .failure = "The mail server refused a recipient: 550 5.1.1 <second@example.org>: "
                    "Recipient address rejected: User unknown",
         .refusedRecipients = {"second@example.org"}},
        {.name = "server down",
         .server = Server::Closed,
         .security = SmtpSecurity::StartTls,
         .password = Password::Right,
         .failure = "The server could not be reached ("},
        {.name = "certificate from another CA",
         .server = Server::OtherCa,
         .security = SmtpSecurity::StartTls,
         .password = Password::Right,
         .failure = "The server's certificate is not trusted ("},
        {.name = "STARTTLS not offered",
         .server = Server::Plain,
         .security = SmtpSecurity::StartTls,
         .password = Password::Right,
         .failure = "The mail server does not offer STARTTLS ("},
        {.name = "none to an address off loopback",
         .server = Server::OffLoopback,
         .security = SmtpSecurity::None,
         .password = Password::NoLogin,
         .failure = "SmtpSecurity=none is only for a mail server on this machine (127.0.0.1, "
                    "::1 or localhost), not 203.0.113.5"},
        {.name = "book over MailMaxMB",
         .server = Server::StartTls,
         .security = SmtpSecurity::StartTls,
         .password = Password::Right,
         .failure = "The book is too large to mail: 1.5 MB, more than MailMaxMB (1 MB)",
         .bookBytes = 1'572'864,
         .mailMaxMB = 1},
        {.name = "password command fails",
         .server = Server::StartTls,
         .security = SmtpSecurity::StartTls,
         .password = Password::CommandFails,
         .failure = "The password command " + store.file("fails") + " failed (exit code 3)"},
        {.name = "password command hangs",
         .server = Server::StartTls,
         .security = SmtpSecurity::StartTls,
         .password = Password::CommandHangs,
         .failure = "The password command " + store.file("hangs") +
                    " did not finish within 1 s and was stopped"},
        {.name = "no command, and no keyring to ask",
         .server = Server::StartTls,
         .security = SmtpSecurity::StartTls,
         .password = Password::KeyringAbsent,
         .failure = "The keyring could not be used for the mail password: "},
    };
    // All cases share one fixture. Each iteration therefore writes its own book, starts its own
    // server and empties the maildir at the end, and SCOPED_TRACE tags every failure with the case
    // name.
    for (const MailCase& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.server == Server::OffLoopback && !offLoopbackAddressHere()) {
            std::cout << "[ SKIPPED  ] " << test.name << ": needs tests/support/isolated_run.sh\n";
            continue;
        }
        const std::string book = bookBytes(test.bookBytes);
        const std::string bookPath = data.file(test.bookName);
        writeFile(bookPath, book);
        passwords.forgetHanging();
        std::optional<SmtpTestServer> server = startServer(test.server, test.refusedRecipients);
        std::optional<TcpListener> offLoopback;
        // Listens on the off-loopback address only to detect a connection; the check after the
        // mailing expects none.
        if (test.server == Server::OffLoopback) offLoopback.emplace("203.0.113.5");

        DeliverySettings settings;
        settings.mailTo = kTo;
        settings.mailFrom = kFrom;
        settings.smtpSecurity = test.security;
        settings.mailMaxMB = test.mailMaxMB;
        if (test.password != Password::NoLogin) settings.smtpUser = kUser;
        settings.smtpPasswordCommand = passwordCommand(test.password);
        // With a server, its own address. For Closed, a fresh loopback port with nothing
        // listening. Otherwise, the port of the off-loopback listener.
        settings.smtpServer = server ? server->address()
                              : test.server == Server::Closed
                                  ? "127.0.0.1:" + std::to_string(closedPort())
                                  : "203.0.113.5:" + std::to_string(offLoopback->port());

        const MailResult result = mail(settings, bookPath);

        // On success the book must have arrived as one mail. A failure must start with the case's
        // text, stay on one line, contain no form of the password, and leave the server with no
        // mail.
        if (test.failure.empty()) {
            EXPECT_TRUE(result.sent()) << result.failure->description();
            if (server) expectMailed(test, *server, book);
        } else {
            ASSERT_FALSE(result.sent());
            const std::string& text = result.failure->description();
            EXPECT_EQ(text.rfind(test.failure, 0), 0u) << text;
            EXPECT_EQ(text.find('\n'), std::string::npos) << text;
            for (const std::string& form : passwordForms())
                EXPECT_EQ(text.find(form), std::string::npos) << text;
            if (server) {
                EXPECT_TRUE(server->received().empty());
            }
        }
        if (offLoopback) {
            EXPECT_FALSE(offLoopback->connected()) << "a connection was made";
        }
        // No password script may still be running once the mailing has ended.
        EXPECT_FALSE(passwords.hangingRuns());
        // The book file must stay in place and unchanged, whatever the outcome.
        EXPECT_TRUE(readFile(bookPath) == book) << "the book was not kept";
        // The server is destroyed before the folders are searched, so no server is still running
        // during the search.
        server.reset();
        expectNoPasswordIn(data.path());
        expectNoPasswordIn(maildir.path());
        // The book and every received mail are removed, so the next case starts with a new book
        // and an empty maildir.
        std::filesystem::remove(bookPath);
        for (const auto& entry : std::filesystem::directory_iterator(maildir.path()))
            std::filesystem::remove(entry.path());
    }
}

}  // namespace
}  // namespace bm::test
