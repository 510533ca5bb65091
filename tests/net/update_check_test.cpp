/*
 * Tests the update check in layers. First, turning a version document into remote text; then
 * comparing that text with the local version to get an icon and a message; then building the
 * version-file and web-page addresses from the build default or from BRINDLEMARK_UPDATE_URL. The
 * last layer is the whole check against a loopback server named through that variable. The
 * parameterised table covers the first two layers, and PrintTo makes each case readable in test
 * names.
 */
#include "net/update_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fetch_helpers.h"
#include "net/curl_transfer.h"
#include "support/loopback_server.h"
#include "text/failure.h"

namespace bm::test {
namespace {

// Messages use \r as their line break.
const std::string kNewer = "There is a newer version available online:\r";
const std::string kContact = "\rPlease contact zarn@brindlemark.example";

struct VersionCase {
    const char* document;
    const char* remote;
    UpdateIcon icon;
    // kNewer stands as a marker; the runtime web-page address is appended before comparison.
    std::string message;  // after the web page address for the newer-version case
};

// Names the case by its document, with line breaks spelled out.
void PrintTo(const VersionCase& c, std::ostream* out) {
    *out << '"';
    // gtest finds PrintTo through argument-dependent lookup. \r and \n are escaped so the printed
    // case stays on one line.
    for (const char* p = c.document; *p; ++p) {
        if (*p == '\r')
            *out << "\\r";
        else if (*p == '\n')
            *out << "\\n";
        else
            *out << *p;
    }
    *out << '"';
}

std::string webPage() {
    return updateWebPageUrl();
}

class VerdictTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VerdictTest, DocumentGivesRemoteTextAndMessage) {
    const VersionCase& c = GetParam();
    EXPECT_EQ(remoteVersionText(c.document), c.remote);
    const UpdateVerdict verdict = updateVerdict(remoteVersionText(c.document), localVersionText());
    EXPECT_EQ(verdict.icon, c.icon);
    // Replaces the kNewer marker with the full expected text, including the web page address.
    EXPECT_EQ(verdict.message, c.message == kNewer ? kNewer + webPage() : c.message);
}

// The remote text keeps three characters with dots between them, so "1.10.0" gives "1.1.." and an
// empty document gives "..". Against the local 1.2.0, an equal text gives the newest-version
// message, a text ranking above it gives the newer message, and one below gives the discrepancy
// message; "1.2." ranks below and "<.t.l" above.
INSTANTIATE_TEST_SUITE_P(
    Documents, VerdictTest,
    ::testing::Values(VersionCase{"1.2.0", "1.2.0", UpdateIcon::Information,
                                  "You already have the newest version."},
                      VersionCase{"1.2.0 beta", "1.2.0", UpdateIcon::Information,
                                  "You already have the newest version."},
                      VersionCase{"1.3.0\r\n", "1.3.0", UpdateIcon::Information, kNewer},
                      VersionCase{"2.0", "2.0.", UpdateIcon::Information, kNewer},
                      VersionCase{"Version 1.2.0", "v.r.i", UpdateIcon::Information, kNewer},
                      VersionCase{"1.1.9", "1.1.9", UpdateIcon::Critical,
                                  "There is a version discrepancy: 1.1.9 vs. 1.2.0" + kContact},
                      VersionCase{"1.2", "1.2.", UpdateIcon::Critical,
                                  "There is a version discrepancy: 1.2. vs. 1.2.0" + kContact},
                      VersionCase{"1.10.0", "1.1..", UpdateIcon::Critical,
                                  "There is a version discrepancy: 1.1.. vs. 1.2.0" + kContact},
                      VersionCase{"", "..", UpdateIcon::Critical,
                                  "There is a version discrepancy: .. vs. 1.2.0" + kContact},
                      VersionCase{"<html>", "<.t.l", UpdateIcon::Information, kNewer}));

TEST(UpdateCheckTest, LocalVersionIsThisRelease) {
    EXPECT_EQ(localVersionText(), "1.2.0");
}

TEST(UpdateCheckTest, BuildSettingIsTheDefaultServer) {
    // Clears any inherited value so that the build default is what gets read.
    unsetenv("BRINDLEMARK_UPDATE_URL");
    EXPECT_EQ(updateVersionFileUrl(), "http://www.brindlemark.example/zarn/current.txt");
    EXPECT_EQ(updateWebPageUrl(), "http://www.brindlemark.example/ZARN/");
}

TEST(UpdateCheckTest, EnvironmentOverridesTheServer) {
    setenv("BRINDLEMARK_UPDATE_URL", "http://127.0.0.1:8123/", 1);
    EXPECT_EQ(updateVersionFileUrl(), "http://127.0.0.1:8123/zarn/current.txt");
    EXPECT_EQ(updateWebPageUrl(), "http://127.0.0.1:8123/ZARN/");
    // Unset again so later tests see the default; a failed EXPECT does not stop this line from
    // running.
    unsetenv("BRINDLEMARK_UPDATE_URL");
}

TEST(UpdateCheckTest, FailedFetchSaysTheCheckCouldNotBeMade) {
    // The expected message appends the failure's description and its number shown negated, so 404
    // appears as (-404).
    const UpdateVerdict verdict = updateFailedVerdict(Failure(404, "HTTP 404 Not Found"));
    EXPECT_EQ(verdict.icon, UpdateIcon::Critical);
    EXPECT_EQ(verdict.message,
              "The check for a newer version could not be made:\rHTTP 404 Not Found (-404)");
}

// The whole check against a loopback server named through the environment.
class UpdateCheckServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler reads document at request time through this, so a test can change the answer
        // between checks.
        server.http().Get("/zarn/current.txt",
                          [this](const httplib::Request&, httplib::Response& res) {
                              res.set_content(document, "text/plain");
                          });
        server.start();
        // Set only after start(), once the server's URL is known; the root URL becomes the base
        // for both paths.
        setenv("BRINDLEMARK_UPDATE_URL", server.url("").c_str(), 1);
    }
    void TearDown() override { unsetenv("BRINDLEMARK_UPDATE_URL"); }

    // The answer of one whole check.
    UpdateVerdict check() {
        // Blocks until the check's callback fires. On timeout the EXPECT fails and a default
        // verdict is returned.
        std::optional<UpdateVerdict> verdict;
        checkForUpdate(transfer, [&](UpdateVerdict answer) { verdict = answer; });
        EXPECT_TRUE(waitFor([&] { return verdict.has_value(); }));
        return verdict.value_or(UpdateVerdict{});
    }

    LoopbackServer server;
    std::string document;
    CurlTransfer transfer;
};

TEST_F(UpdateCheckServerTest, ChecksTheVersionFileOnTheServer) {
    document = "1.2.0 beta";
    EXPECT_EQ(check().message, "You already have the newest version.");
    document = "1.3.0\r\n";
    EXPECT_EQ(check().message, kNewer + server.url("/ZARN/"));
    // An empty document becomes "..", which ranks below 1.2.0 and so gives the critical
    // discrepancy.
    document = "";
    EXPECT_EQ(check().icon, UpdateIcon::Critical);
}

TEST_F(UpdateCheckServerTest, MissingVersionFileGivesTheFailedCheck) {
    // Moves the base under /elsewhere, where no version file is served, so the fetch gets a 404
    // and the failed-check message.
    setenv("BRINDLEMARK_UPDATE_URL", server.url("/elsewhere").c_str(), 1);
    const UpdateVerdict verdict = check();
    EXPECT_EQ(verdict.icon, UpdateIcon::Critical);
    EXPECT_EQ(verdict.message,
              "The check for a newer version could not be made:\rHTTP 404 Not Found (-404)");
}

}  // namespace
}  // namespace bm::test
