// The mail's size told at MAIL FROM (SIZE=) where the server offers SIZE,
// so that a server that takes no such size refuses before the book is
// uploaded; on a loopback SMTP server (tests/support/slow_smtp_server.py).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

#include "net/curl_mail_sender.h"
#include "support/event_loop_wait.h"
#include "support/slow_smtp_server.h"
#include "support/temp_folder.h"

namespace bm::test {
namespace {

constexpr std::size_t kBookBytes = 2 * 1024 * 1024;
constexpr int kSizeCaseMs = 180'000;

struct SizeCase {
    std::string name;
    std::int64_t sizeLimit;  // offered by the server; 0: SIZE not offered
    bool told;               // SIZE= in MAIL FROM
    // How the failure's text begins; empty when the mail goes.
    std::string failure = {};
};

// The message as it went: after the DATA command, up to its end-of-data
// marker.
std::string messageOf(const std::string& transcript) {
    const std::size_t start = transcript.find("\r\nDATA\r\n");
    const std::size_t end = transcript.rfind("\r\n.\r\n");
    if (start == std::string::npos || end == std::string::npos || end < start) return {};
    return transcript.substr(start + 8, end - start - 8);
}

TEST(MailSize, TheSizeIsToldWhenOfferedAndABookTooLargeIsRefusedBeforeItsUpload) {
    const std::vector<SizeCase> cases = {
        {"offered, the book fits", 100 * kBookBytes, true},
        {"offered, the book is too large", kBookBytes, true,
         "The mail server refused the mail: 552 5.3.4 Message size exceeds fixed maximum"},
        {"not offered", 0, false},
    };
    TempFolder data;
    const std::string bookPath = data.file("news.epub");
    writeFile(bookPath, std::string(kBookBytes, 'b'));
    for (const SizeCase& test : cases) {
        SCOPED_TRACE(test.name);
        TempFolder transcripts;
        SlowSmtpServer server({.sizeLimit = test.sizeLimit}, transcripts.path());
        DeliverySettings settings;
        settings.mailTo = "reader@kindle.example";
        settings.mailFrom = "news@brindlemark.example";
        settings.smtpServer = server.address();
        settings.smtpSecurity = SmtpSecurity::None;
        CurlMailSender sender(settings, "");
        std::optional<MailResult> result;

        sender.send({bookPath, "News"}, [&](MailResult ended) { result = std::move(ended); });
        ASSERT_TRUE(waitFor([&] { return result.has_value(); }, kSizeCaseMs));

        std::smatch told;
        const std::string mailFrom = server.mailFrom();
        const bool hasSize = std::regex_search(mailFrom, told, std::regex(R"( SIZE=(\d+)$)"));
        EXPECT_EQ(hasSize, test.told) << mailFrom;
        if (test.failure.empty()) {
            EXPECT_TRUE(result->sent()) << result->failure->description();
            const std::string message = messageOf(server.transcript());
            EXPECT_GT(message.size(), kBookBytes);
            // The message, and the line end before the marker when it ends
            // with none of its own.
            if (hasSize) {
                const long long size = std::atoll(told[1].str().c_str());
                EXPECT_GE(size, static_cast<long long>(message.size()));
                EXPECT_LE(size, static_cast<long long>(message.size()) + 2);
            }
        } else {
            ASSERT_FALSE(result->sent());
            EXPECT_EQ(result->failure->description().rfind(test.failure, 0), 0u)
                << result->failure->description();
            EXPECT_TRUE(server.happened("refused"));
            EXPECT_FALSE(server.happened("data")) << "the book was uploaded";
            EXPECT_EQ(server.messageBytes(), 0u);
        }
    }
}

}  // namespace
}  // namespace bm::test
