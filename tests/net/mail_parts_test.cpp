// The parts of a mailing that are decided before any connection: the
// server's address and whether it is loopback, the addresses, the subject,
// and the words of a failure.
#include <gtest/gtest.h>

#include <QByteArray>
#include <optional>
#include <string>
#include <vector>

#include "net/mail_addresses.h"
#include "net/mail_failure.h"
#include "net/mail_headers.h"
#include "net/smtp_server_address.h"

namespace bm::test {
namespace {

TEST(SmtpServerAddress, HostPortAndWhetherItIsLoopbackAreReadWithoutAnyLookup) {
    struct Case {
        std::string typed;
        SmtpSecurity security;
        std::string url;  // empty: refused
        bool loopback;
    };
    const std::vector<Case> cases = {
        {"mail.example.org:587", SmtpSecurity::StartTls, "smtp://mail.example.org:587", false},
        {"mail.example.org", SmtpSecurity::Tls, "smtps://mail.example.org:465", false},
        {" 127.0.0.1:2525 ", SmtpSecurity::None, "smtp://127.0.0.1:2525", true},
        {"127.8.9.10:25", SmtpSecurity::None, "smtp://127.8.9.10:25", true},
        {"localhost", SmtpSecurity::None, "smtp://localhost:25", true},
        {"LocalHost:26", SmtpSecurity::None, "smtp://LocalHost:26", true},
        {"[::1]:2525", SmtpSecurity::None, "smtp://[::1]:2525", true},
        {"::1", SmtpSecurity::None, "smtp://[::1]:25", true},
        {"[::ffff:127.0.0.1]:25", SmtpSecurity::None, "smtp://[::ffff:127.0.0.1]:25", true},
        {"[2001:db8::1]:25", SmtpSecurity::None, "smtp://[2001:db8::1]:25", false},
        {"203.0.113.5:25", SmtpSecurity::None, "smtp://203.0.113.5:25", false},
        {"localhost.example.org:25", SmtpSecurity::None, "smtp://localhost.example.org:25", false},
        {"128.0.0.1:25", SmtpSecurity::None, "smtp://128.0.0.1:25", false},
        {"user@mail.example.org:587", SmtpSecurity::StartTls, "", false},
        {"mail.example.org:587/path", SmtpSecurity::StartTls, "", false},
        {"mail.example.org:0", SmtpSecurity::StartTls, "", false},
        {"mail.example.org:65536", SmtpSecurity::StartTls, "", false},
        {"mail.example.org:58x", SmtpSecurity::StartTls, "", false},
        {"[::1", SmtpSecurity::None, "", false},
        {"", SmtpSecurity::StartTls, "", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed);
        std::optional<SmtpServerAddress> server;
        // A refusal may come as a thrown Failure. Either way server stays empty. When it is
        // thrown, its description must name the SmtpServer setting.
        try {
            server = parseSmtpServer(test.typed, test.security);
        } catch (const Failure& failure) {
            EXPECT_NE(failure.description().find("SmtpServer"), std::string::npos);
        }
        if (test.url.empty()) {
            EXPECT_FALSE(server.has_value());
            continue;
        }
        // ASSERT ends the test here, so server is never dereferenced when empty.
        ASSERT_TRUE(server.has_value());
        // url takes the security again, since that picks the scheme: Tls gives smtps, the others
        // give smtp.
        EXPECT_EQ(server->url(test.security), test.url);
        EXPECT_EQ(server->loopback, test.loopback);
    }
}

// Commas split the list, spaces around each piece are trimmed, and empty pieces are dropped, so a
// trailing comma adds nothing. A list that is only spaces and commas is refused. So are quoted
// local parts, display names with angle brackets, a CR LF that would begin another header, a
// missing local part or domain, and text with no @.
TEST(MailAddresses, ListsAreSplitAtCommasAndEachAddressIsPlain) {
    struct Case {
        std::string typed;
        std::vector<std::string> addresses;  // empty: refused
    };
    const std::vector<Case> cases = {
        {"reader@kindle.example", {"reader@kindle.example"}},
        {" a@example.org ,b@example.org,", {"a@example.org", "b@example.org"}},
        {"\"Quoted\"@example.org", {}},
        {"Reader <reader@kindle.example>", {}},
        {"reader@kindle.example\r\nBcc: x@example.org", {}},
        {"reader@", {}},
        {"@kindle.example", {}},
        {"reader.kindle.example", {}},
        {" , ", {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed);
        try {
            // A case that expects addresses but throws fails at the catch below, because its
            // expected list is not empty. "MailTo" is the setting name, which a refusal must
            // quote.
            EXPECT_EQ(mailAddressList(test.typed, "MailTo"), test.addresses);
        } catch (const Failure& failure) {
            EXPECT_TRUE(test.addresses.empty()) << failure.description();
            EXPECT_NE(failure.description().find("MailTo"), std::string::npos);
        }
    }
}

// Joins the decoded text of every =?UTF-8?B?...?= word in header and drops whatever lies between
// the words, such as the separating spaces. The constant 10 is the length of the "=?UTF-8?B?"
// prefix. The base64 text therefore runs from at + 10 up to the "?=", and the search resumes two
// characters past it.
std::string decodedWords(const std::string& header) {
    std::string text;
    std::size_t at = 0;
    while ((at = header.find("=?UTF-8?B?", at)) != std::string::npos) {
        const std::size_t end = header.find("?=", at + 10);
        text +=
            QByteArray::fromBase64(QByteArray::fromStdString(header.substr(at + 10, end - at - 10)))
                .toStdString();
        at = end + 2;
    }
    return text;
}

// headerText must give printable ASCII only, so no CR or LF can survive. It must fit one line with
// "Subject: ". The title is kept up to 400 bytes, cut on a character boundary: 1000 'x' give 400,
// and 300 two-byte é give the first 400 bytes, that is 200 é. CR LF turns into two spaces. A
// non-ASCII title, once decoded, matches the title.
TEST(MailHeaders, TheSubjectStaysOneLineOfAsciiAndKeepsTheTitle) {
    const std::string longTitle(1000, 'x');
    std::string longUtf8;
    for (int i = 0; i < 300; ++i) longUtf8 += "\xC3\xA9";  // é
    struct Case {
        std::string title;
        std::string decoded;  // what a mail reader shows
    };
    const std::vector<Case> cases = {
        {"Morning News", "Morning News"},
        {"Line\r\nBcc: x@example.org", "Line  Bcc: x@example.org"},
        {"Nachrichten f\xC3\xBCr heute \xE2\x80\x94 Ausgabe 5",
         "Nachrichten f\xC3\xBCr heute \xE2\x80\x94 Ausgabe 5"},
        {longTitle, longTitle.substr(0, 400)},
        {longUtf8, longUtf8.substr(0, 400)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.title.substr(0, 40));
        const std::string header = headerText(test.title);
        // char may be signed, so a byte of 0x80 or above reads as negative and fails this check as
        // well.
        for (const char c : header) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << header;
        // sizeof counts the terminating zero: 998 - 10 gives 988, which leaves room for the
        // 9-character "Subject: " and more.
        EXPECT_LT(header.size(), 998u - sizeof "Subject: ");
        const bool encoded = header.starts_with("=?UTF-8?B?");
        EXPECT_EQ(encoded ? decodedWords(header) : header, test.decoded);
        if (encoded)
            for (std::size_t start = 0; start < header.size();) {
                const std::size_t end = std::min(header.find(' ', start), header.size());
                EXPECT_LE(end - start, 75u) << "an encoded word longer than RFC 2047 allows";
                start = end + 1;
            }
    }
}

// When the server's reply is present, the number is its three-digit code and the text quotes the
// reply. The wording follows the stage and the code: 535 at login, 550 for a recipient, 553 for
// the sender, and 552 for the mail even when curl's own text is empty. With no reply, the number
// is curl's code, and the text gives a phrase with curl's message in parentheses, its trailing
// newline dropped.
TEST(MailFailure, TheServersRefusalIsQuotedElseLibcurlsReasonIsGiven) {
    struct Case {
        MailFailureFacts facts;
        long number;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{CURLE_LOGIN_DENIED, "Authentication failed: 535",
          "535 5.7.8 Authentication credentials invalid"},
         535,
         "The mail server refused the login: 535 5.7.8 Authentication credentials invalid"},
        {{CURLE_SEND_ERROR, "RCPT failed: 550", "550 5.1.1 User unknown"},
         550,
         "The mail server refused a recipient: 550 5.1.1 User unknown"},
        {{CURLE_SEND_ERROR, "MAIL failed: 553", "553 5.7.1 Sender address rejected"},
         553,
         "The mail server refused the sender: 553 5.7.1 Sender address rejected"},
        {{CURLE_SEND_ERROR, "MAIL failed: 552", "552 5.3.4 Message size exceeds fixed limit"},
         552,
         "The mail server refused the mail: 552 5.3.4 Message size exceeds fixed limit"},
        {{CURLE_WEIRD_SERVER_REPLY, "", "552 5.3.4 Message size exceeds fixed limit"},
         552,
         "The mail server refused the mail: 552 5.3.4 Message size exceeds fixed limit"},
        {{CURLE_USE_SSL_FAILED, "STARTTLS not supported.", ""},
         CURLE_USE_SSL_FAILED,
         "The mail server does not offer STARTTLS (Requested SSL level failed: STARTTLS not "
         "supported.)"},
        {{CURLE_COULDNT_CONNECT,
          "Failed to connect to 127.0.0.1 port 9: Couldn't connect to server\n", ""},
         CURLE_COULDNT_CONNECT,
         "The server could not be reached (Failed to connect to 127.0.0.1 port 9: Couldn't "
         "connect to server)"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        const Failure failure = mailFailure(test.facts);
        EXPECT_EQ(failure.number(), test.number);
        EXPECT_EQ(failure.description(), test.text);
    }
}

}  // namespace
}  // namespace bm::test
