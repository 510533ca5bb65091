// Fetches over TLS from a loopback site whose certificate a test CA made:
// trusted only through the CA file setting, and only for its own host name.
#include <gtest/gtest.h>

#include "fetch_helpers.h"
#include "net/curl_transfer.h"
#include "support/https_site.h"
#include "support/temp_folder.h"
#include "support/test_ca.h"

namespace bm::test {
namespace {

class HttpsTransferTest : public ::testing::Test {
protected:
    // Starts from default TransferLimits and sets only the CA file.
    void trust(const std::string& caFile) {
        TransferLimits limits;
        limits.caFile = caFile;
        transfer.setLimits(limits);
    }

    TempFolder folder;
    // Members are built top to bottom, so the folder exists before the CA writes its files into
    // it, and both exist before the transfer.
    TestCa ca{folder.path()};
    CurlTransfer transfer;
};

// The transfer is not given the test CA, so verification fails with CURLE_PEER_FAILED_VERIFICATION
// and the description calls the certificate untrusted.
TEST_F(HttpsTransferTest, UntrustedCertificateFailsWithACertificateError) {
    HttpsSite site(ca.loopback());
    site.setPage("/story.html", "<title>Secure</title>");
    const Failure failure = fetchFailure(transfer, site.url("/story.html"));
    EXPECT_EQ(failure.number(), CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_EQ(failure.description().rfind("The server's certificate is not trusted (", 0), 0u)
        << failure.description();
}

TEST_F(HttpsTransferTest, CertificateTrustedThroughTheCaFileIsFetched) {
    HttpsSite site(ca.loopback());
    site.setPage("/story.html", "<title>Secure</title>");
    trust(ca.caCertPath());
    EXPECT_EQ(fetchText(transfer, site.url("/story.html")), "<title>Secure</title>");
}

// Trusting the CA is not enough: this certificate names another host, so verification still fails,
// with different wording.
TEST_F(HttpsTransferTest, CertificateForAnotherHostNameFailsEvenWhenTrusted) {
    HttpsSite site(ca.otherHost());
    site.setPage("/story.html", "<title>Elsewhere</title>");
    trust(ca.caCertPath());
    const Failure failure = fetchFailure(transfer, site.url("/story.html"));
    EXPECT_EQ(failure.number(), CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_EQ(failure.description().rfind("The server's certificate is for another host name (", 0),
              0u)
        << failure.description();
}

// A CA file path that does not exist must be reported with the setting's name, CaFile, somewhere
// in the description.
TEST_F(HttpsTransferTest, MissingCaFileIsNamed) {
    HttpsSite site(ca.loopback());
    trust(folder.file("absent.pem"));
    const Failure failure = fetchFailure(transfer, site.url("/story.html"));
    EXPECT_NE(failure.description().find("CaFile"), std::string::npos) << failure.description();
}

}  // namespace
}  // namespace bm::test
