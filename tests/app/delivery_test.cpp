// The book delivered by the real program: an unattended cycle and
// "--deliver FILE" against a real SMTP server on loopback (aiosmtpd, STARTTLS
// with a test CA's certificate, AUTH), and into a reader's folder. Runs in
// namespaces of its own (tests/support/isolated_run.sh): only loopback, one
// address off it that leads nowhere, and a read-only device.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QByteArray>
#include <QStringList>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/held_news_site.h"
#include "support/password_scripts.h"
#include "support/program_run.h"
#include "support/smtp_test_server.h"
#include "support/tcp_listener.h"
#include "support/temp_folder.h"
#include "support/test_ca.h"

namespace bm::test {
namespace {

// kUser and kPassword are given both to the SMTP test server and to the password scripts.
// Afterwards the log and the data folder are searched for every form of this password, so it has
// to be unusual enough never to turn up by chance.
const std::string kUser = "reader";
const std::string kPassword = "Orchard-4-Lighthouse-Tern";
const std::string kFrom = "news@brindlemark.example";
const std::string kTo = "reader@kindle.example";
// The one address off loopback. It is used only when BM_OFF_LOOPBACK_ADDRESS is set, and setMail
// pairs it with SmtpSecurity=none.
const std::string kOffLoopback = "203.0.113.5";
// Ceiling for each program run in ms (180 s), passed to runProgram; a run cut off there comes back
// with finished false.
constexpr int kRunMs = 180'000;

// Cycle makes the book with a /auto run; Deliver mails a book file written by the test with
// --deliver.
enum class Road { Cycle, Deliver };
// StartTls is the working server. OtherCa presents a certificate from otherCa, which the program
// is not told to trust. Closed is a loopback port whose listener is gone. OffLoopback is a
// listener on kOffLoopback.
enum class Server { StartTls, OtherCa, Closed, OffLoopback };

// With the defaults, a case expects a mailing that works. bookBytes 0 gives a 20'000-byte book for
// --deliver.
struct MailCase {
    std::string name;
    Road road;
    Server server;
    PasswordScript password = PasswordScript::Right;
    // A line of the log that says why the mail did not go; empty: it went.
    std::string failure = {};
    int mailMaxMB = 25;
    std::size_t bookBytes = 0;  // for --deliver: a book of this size
};

// Ends every line with CRLF, as options.dat is written: {"a", "", "b"} gives "a\r\n\r\nb\r\n".
std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Standard base64 through QByteArray, the encoding that AUTH LOGIN and AUTH PLAIN use.
std::string base64(const std::string& text) {
    return QByteArray::fromStdString(text).toBase64().toStdString();
}

// The password as it is and as AUTH LOGIN and AUTH PLAIN send it.
std::vector<std::string> passwordForms() {
    // The third form packs NUL, user, NUL, password before encoding, which is the AUTH PLAIN
    // layout.
    return {kPassword, base64(kPassword), base64(std::string(1, '\0') + kUser + '\0' + kPassword)};
}

// Each form gets its own EXPECT, so a leak reports where it was found.
void expectNoPassword(const std::string& where, const std::string& text) {
    for (const std::string& form : passwordForms())
        EXPECT_EQ(text.find(form), std::string::npos) << where << " holds the password";
}

// Checks every regular file under folder at any depth, including files the program created itself.
void expectNoPasswordInFolder(const std::string& folder) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            expectNoPassword(entry.path().string(), readFile(entry.path().string()));
}

// Members are built in declaration order. passwords needs store, and ca and otherCa need their
// certificate folders, so moving those fields above the folders would hand over unbuilt paths.
class DeliveryTest : public ::testing::Test {
protected:
    // A data folder with the site queued, the book going to books/news.epub,
    // and [Delivery] set by --set as a user would.
    void writeHome(const HeldNewsSite& site) {
        // Queues the site under the name "Harbour" in the data folder.
        site.writeCatalogue(home.path(), "Harbour");
        // The book path books/news.epub and the books folder with its trailing slash are what
        // runAuto's book and the Cycle checks rely on.
        writeFile(home.file("options.dat"),
                  crlf({"DD.MM.YYYY", " 1 ", " 1 ", " 1 ", " 0 ", " 0 ", "",
                        books.file("news.epub"), "", books.path() + "/", "news.epub"}));
        // Turns off the harvest history, so each case's cycle is not shaped by what an earlier one
        // took.
        writeFile(home.file("brindlemark.ini"), "[Harvest]\nHistory=false\n");
    }

    // An ASSERT in a void helper leaves only the helper, so a failed --set marks the test failed
    // but the caller carries on.
    void set(const QStringList& assignments) {
        const ProgramRun run =
            runProgram(BM_PROGRAM_PATH, QStringList{"--set"} + assignments, home.path());
        ASSERT_EQ(run.status, 0) << run.err;
    }

    // SmtpSecurity is "none" only when the address starts with kOffLoopback, so only that case
    // asks for a plain connection off loopback, which the program must refuse. CaFile trusts ca
    // alone, so the OtherCa server's certificate fails the check.
    void setMail(const std::string& server, PasswordScript password, int mailMaxMB) {
        set({"Harvest/CaFile=" + QString::fromStdString(ca.caCertPath()),
             "Delivery/MailTo=" + QString::fromStdString(kTo),
             "Delivery/MailFrom=" + QString::fromStdString(kFrom),
             "Delivery/SmtpServer=" + QString::fromStdString(server),
             "Delivery/SmtpSecurity=" +
                 QString(server.starts_with(kOffLoopback) ? "none" : "starttls"),
             "Delivery/SmtpUser=" + QString::fromStdString(kUser),
             "Delivery/SmtpPasswordCommand=" + QString::fromStdString(passwords.write(password)),
             "Delivery/MailMaxMB=" + QString::number(mailMaxMB)});
    }

    // Both runs get the kRunMs ceiling, so a hang shows as finished false instead of blocking the
    // test.
    ProgramRun runAuto() { return runProgram(BM_PROGRAM_PATH, {"/auto"}, home.path(), kRunMs); }
    ProgramRun runDeliver(const std::string& book) {
        return runProgram(BM_PROGRAM_PATH, {"--deliver", QString::fromStdString(book)}, home.path(),
                          kRunMs);
    }

    TempFolder home;
    TempFolder books;
    TempFolder store;  // stands for a password manager: not the data folder
    PasswordScripts passwords{store.path(), kPassword, kUser};
    TempFolder maildir;
    TempFolder certificates;
    TempFolder otherCertificates;
    TestCa ca{certificates.path()};
    TestCa otherCa{otherCertificates.path()};
};

void expectMailed(const SmtpTestServer& server, const std::string& book, const std::string& name) {
    const std::vector<ReceivedMail> mails = server.received();
    ASSERT_EQ(mails.size(), 1u);
    const ReceivedMail& mail = mails.front();
    EXPECT_EQ(mail.recipients, std::vector<std::string>{kTo});
    EXPECT_EQ(mail.headers.at("From"), kFrom);
    EXPECT_EQ(mail.headers.at("To"), kTo);
    EXPECT_FALSE(mail.headers.at("Subject").empty());
    EXPECT_FALSE(mail.headers.at("Date").empty());
    EXPECT_TRUE(
        std::regex_match(mail.headers.at("Message-ID"), std::regex(R"(<[^<>@ ]+@[^<> ]+>)")))
        << mail.headers.at("Message-ID");
    ASSERT_EQ(mail.parts.size(), 2u);
    EXPECT_EQ(mail.parts[1].contentType, "application/epub+zip");
    EXPECT_EQ(mail.parts[1].fileName, name);
    EXPECT_TRUE(mail.parts[1].content == book) << "the attachment differs from the book";
}

bool offLoopbackHere() {
    return std::getenv("BM_OFF_LOOPBACK_ADDRESS") != nullptr;
}

TEST_F(DeliveryTest, TheBookIsMailedOrTheRunSaysWhyAndEndsWithStatusOne) {
    // No session bus, as under cron: no keyring to fall back on.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + store.file("no-bus")).c_str(), 1);
    // Failures are matched as substrings, so strings ending in "(" leave the system's own reason
    // open. In the size case, 1'572'864 bytes is 1.5 × 1'048'576; with the 5-byte tail the book
    // has 1'572'869 bytes, still 1.5 MB against MailMaxMB 1.
    const std::vector<MailCase> cases = {
        {"sent after the cycle", Road::Cycle, Server::StartTls},
        {"sent by --deliver", Road::Deliver, Server::StartTls},
        {"wrong password", Road::Cycle, Server::StartTls, PasswordScript::Wrong,
         "The mail server refused the login: 535 5.7.8 Authentication credentials invalid"},
        {"server down", Road::Cycle, Server::Closed, PasswordScript::Right,
         "The server could not be reached ("},
        {"certificate of another CA", Road::Cycle, Server::OtherCa, PasswordScript::Right,
         "The server's certificate is not trusted ("},
        {"none to an address off loopback", Road::Cycle, Server::OffLoopback, PasswordScript::Right,
         "SmtpSecurity=none is only for a mail server on this machine"},
        {"over MailMaxMB", Road::Deliver, Server::StartTls, PasswordScript::Right,
         "The book is too large to mail: 1.5 MB, more than MailMaxMB (1 MB)", 1, 1'572'864},
        {"password command fails", Road::Cycle, Server::StartTls, PasswordScript::Fails,
         "failed (exit code 3)"},
        {"password command hangs", Road::Deliver, Server::StartTls, PasswordScript::Hangs,
         "did not finish within 10 s and was stopped"},
    };
    for (const MailCase& test : cases) {
        SCOPED_TRACE(test.name);
        // A skipped case is printed and passed over; it does not fail the test.
        if (test.server == Server::OffLoopback && !offLoopbackHere()) {
            std::cout << "[ SKIPPED  ] " << test.name << ": needs tests/support/isolated_run.sh\n";
            continue;
        }
        passwords.forgetHanging();
        // Empties the maildir and books, so a mail or book left by an earlier case cannot pass
        // this case's checks.
        for (const auto& entry : std::filesystem::directory_iterator(maildir.path()))
            std::filesystem::remove(entry.path());
        for (const std::string& name : books.names()) std::filesystem::remove(books.file(name));
        HeldNewsSite site(false);
        writeHome(site);
        std::optional<SmtpTestServer> server;
        std::optional<TcpListener> listener;
        std::string address;
        // Only the two TLS cases have a server. Every success case uses StartTls, so the *server
        // in expectMailed always has one.
        if (test.server == Server::StartTls || test.server == Server::OtherCa) {
            SmtpServerSetup setup{
                SmtpServerSetup::Security::StartTls, ca.loopback(), kUser, kPassword, {}};
            // The StartTls setup, but with a certificate the program's CaFile does not vouch for.
            if (test.server == Server::OtherCa) setup.certificate = otherCa.loopback();
            server.emplace(setup, maildir.path());
            address = server->address();
        } else {
            // Closed binds a loopback port and then releases it, leaving an address with nothing
            // listening. OffLoopback keeps its listener, so connected() can show the program never
            // dialled.
            listener.emplace(test.server == Server::Closed ? "127.0.0.1" : kOffLoopback);
            address = (test.server == Server::Closed ? "127.0.0.1:" : kOffLoopback + ":") +
                      std::to_string(listener->port());
            // Closed: nothing listens there any more.
            if (test.server == Server::Closed) listener.reset();
        }
        setMail(address, test.password, test.mailMaxMB);

        // The cycle writes news.epub itself. --deliver gets old.epub, so the attachment name shows
        // the file handed over is the one sent.
        const std::string bookPath =
            books.file(test.road == Road::Cycle ? "news.epub" : "old.epub");
        if (test.road == Road::Deliver)
            writeFile(bookPath,
                      std::string(test.bookBytes ? test.bookBytes : 20'000, 'b') + "\r\n.\r\n");
        const ProgramRun run = test.road == Road::Cycle ? runAuto() : runDeliver(bookPath);

        // A run killed at kRunMs would make every later check meaningless.
        ASSERT_TRUE(run.finished);
        // In every case the book must still be there after the run, whether or not it was mailed.
        ASSERT_TRUE(fileExists(bookPath)) << "the book was not kept\n" << run.out << run.err;
        const std::string book = readFile(bookPath);
        if (test.failure.empty()) {
            EXPECT_EQ(run.status, 0) << run.out << run.err;
            EXPECT_NE(run.out.find("; mailed to " + kTo), std::string::npos) << run.out;
            expectMailed(*server, book, test.road == Road::Cycle ? "news.epub" : "old.epub");
        } else {
            EXPECT_EQ(run.status, 1) << run.out << run.err;
            const std::size_t at = run.out.find(test.failure);
            ASSERT_NE(at, std::string::npos) << run.out << run.err;
            // If the match is on the first line, rfind returns npos, and npos + 1 wraps to 0, the
            // start of the output.
            const std::size_t lineStart = run.out.rfind('\n', at) + 1;
            // 42 is the length of "An error occurred: The book was not mailed". The reason must
            // sit on a line that starts with it.
            EXPECT_EQ(run.out.compare(lineStart, 42, "An error occurred: The book was not mailed"),
                      0)
                << run.out;
            EXPECT_EQ(run.out.find("; mailed to " + kTo), std::string::npos) << run.out;
            // Closed and OffLoopback have no server to ask.
            if (server) {
                EXPECT_TRUE(server->received().empty());
            }
        }
        // Only OffLoopback still has a listener here; Closed reset its listener above.
        if (listener) {
            EXPECT_FALSE(listener->connected()) << "a connection was made";
        }
        // No password command may outlive the run, no form of the password may appear in the
        // output or the data folder, and temp.dat must be gone.
        EXPECT_FALSE(passwords.hangingRuns());
        expectNoPassword("the log", run.out + run.err);
        expectNoPasswordInFolder(home.path());
        EXPECT_FALSE(fileExists(home.file("temp.dat")));
    }
}

// A signal while the mail's password is awaited: the mailing ends, the book
// stays, the run says so and ends with status 1.
TEST_F(DeliveryTest, ASignalDuringTheMailingEndsItAndKeepsTheBook) {
    HeldNewsSite site(false);
    writeHome(site);
    SmtpTestServer server(
        {SmtpServerSetup::Security::StartTls, ca.loopback(), kUser, kPassword, {}}, maildir.path());
    setMail(server.address(), PasswordScript::Hangs, 25);
    ProgramProcess run(BM_PROGRAM_PATH, {"/auto"}, home.path());
    // Polls up to kProgramPatience for hangs.pid in store, which shows the hanging password
    // command has started and the mailing is waiting on it.
    const auto end = std::chrono::steady_clock::now() + kProgramPatience;
    while (!fileExists(store.file("hangs.pid")) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fileExists(store.file("hangs.pid")));
    // The signal arrives while the password is still awaited, before any SMTP login.
    run.signal(SIGTERM);
    const ProgramRun ended = run.wait(kRunMs);
    EXPECT_TRUE(ended.finished);
    EXPECT_FALSE(ended.crashed);
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.out.find("Stopped by signal SIGTERM.\n"), std::string::npos) << ended.out;
    // The log must still report the package line, so the book made before the mailing counts as
    // produced.
    EXPECT_NE(ended.out.find("package " + books.file("news.epub")), std::string::npos) << ended.out;
    EXPECT_TRUE(fileExists(books.file("news.epub")));
    EXPECT_TRUE(server.received().empty());
    EXPECT_FALSE(passwords.hangingRuns());
    EXPECT_FALSE(fileExists(home.file("temp.dat")));
    // Neither temp.dat nor cycle.lock may be left behind by a stopped run.
    EXPECT_FALSE(fileExists(home.file("cycle.lock")));
}

enum class Device { Plugged, Unplugged, ReadOnly };

struct CopyCase {
    std::string name;
    Device device;
    int status;
    // Only the first %s is replaced. A line without one makes find return npos, and replace would
    // throw std::out_of_range.
    std::string line;  // a line of the log, %s the reader's folder
};

TEST_F(DeliveryTest, TheBookIsCopiedToTheReaderWhenItIsPluggedIn) {
    TempFolder reader;
    // Null outside the isolated run; only the ReadOnly case needs it.
    const char* readOnly = std::getenv("BM_READ_ONLY_FOLDER");
    const std::vector<CopyCase> cases = {
        {"plugged in", Device::Plugged, 0, "copied to %s/news.epub"},
        {"not plugged in", Device::Unplugged, 0,
         "The reader's folder %s is not there; the book was not copied."},
        {"a read-only device", Device::ReadOnly, 1,
         "An error occurred: Cannot copy the book to %s: "},
    };
    for (const CopyCase& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.device == Device::ReadOnly && !readOnly) {
            std::cout << "[ SKIPPED  ] " << test.name << ": needs tests/support/isolated_run.sh\n";
            continue;
        }
        for (const std::string& name : books.names()) std::filesystem::remove(books.file(name));
        // Unplugged names a subfolder of reader that is never created.
        const std::string folder = test.device == Device::Plugged     ? reader.path()
                                   : test.device == Device::Unplugged ? reader.file("unplugged")
                                                                      : std::string(readOnly);
        HeldNewsSite site(false);
        writeHome(site);
        set({"Delivery/CopyTo=" + QString::fromStdString(folder)});

        const ProgramRun run = runAuto();

        // A missing folder is not an error (status 0); a device that refuses the write is (status
        // 1).
        EXPECT_EQ(run.status, test.status) << run.out << run.err;
        std::string line = test.line;
        line.replace(line.find("%s"), 2, folder);
        EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
        ASSERT_TRUE(fileExists(books.file("news.epub")));
        if (test.device == Device::Plugged) {
            EXPECT_TRUE(readFile(reader.file("news.epub")) == readFile(books.file("news.epub")));
        }
        if (test.device == Device::Unplugged) {
            EXPECT_FALSE(std::filesystem::exists(folder));
        }
        if (test.device == Device::ReadOnly) {
            // The read-only folder must stay empty: no partly copied book.
            EXPECT_TRUE(std::filesystem::is_empty(folder));
        }
    }
}

// Uses a fresh home with no writeHome. A missing book gives status 1, and a book with no
// [Delivery] target gives usage status 2 and leaves the file untouched.
TEST_F(DeliveryTest, DeliverNeedsABookAndSomewhereToSendIt) {
    const ProgramRun missing = runDeliver(books.file("none.epub"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("there is no book " + books.file("none.epub")), std::string::npos);
    writeFile(books.file("old.epub"), "book");
    const ProgramRun nowhere = runDeliver(books.file("old.epub"));
    EXPECT_EQ(nowhere.status, 2);
    EXPECT_NE(nowhere.err.find("nothing to deliver to"), std::string::npos) << nowhere.err;
    EXPECT_EQ(readFile(books.file("old.epub")), "book");
}

}  // namespace
}  // namespace bm::test
