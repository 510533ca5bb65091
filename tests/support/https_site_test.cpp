/*
 * Checks HttpsSite together with TestCa through a curl probe. A trusted CA and a matching name
 * give the page. An untrusted CA or a name the certificate lacks fails with
 * CURLE_PEER_FAILED_VERIFICATION. Other tests cover the subjectAltNames of an issued certificate,
 * a 404 for unknown paths, the validity window of the certificates, and the refusal of a
 * certificate paired with the wrong key. Each fixture gets a new temporary folder and a new CA.
 */
#include "support/https_site.h"
#include "support/curl_probe.h"
#include "support/test_ca.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace bm::test {
namespace {

constexpr const char* pageHtml = "<html><body><p>Over TLS</p></body></html>";

// A fresh folder for one test's PEM files, removed afterwards.
class PemFolder {
public:
    PemFolder() {
        // mkdtemp replaces the XXXXXX in place, which is why it is given the string's writable
        // buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "bm-ca-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~PemFolder() { std::filesystem::remove_all(m_path); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

class HttpsSiteTest : public testing::Test {
protected:
    ProbeResult fetchFrom(const CertificateFiles& certificate, const std::string& host,
                          bool trusted) {
        HttpsSite site(certificate);
        site.setPage("/article", pageHtml);
        CurlProbe probe;  // gone before the site, so its stop() finds no idle connection
        ProbeOptions options;
        if (trusted) options.caInfo = ca.caCertPath();
        if (host != "127.0.0.1") options.resolve = site.resolveEntry(host);
        const ProbeResult result = probe.fetch(site.urlFor(host, "/article"), options);
        RecordProperty("curl_error", result.error);
        return result;
    }

    // Members are built in declaration order, so the folder exists before ca writes into it and is
    // removed only after ca is gone.
    PemFolder folder;
    TestCa ca{folder.path()};
};

TEST_F(HttpsSiteTest, TrustedCaGivesThePage) {
    // The loopback certificate is expected to pass under both the address and the name.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        const ProbeResult result = fetchFrom(ca.loopback(), host, true);
        EXPECT_EQ(result.code, CURLE_OK) << host << ": " << result.error;
        EXPECT_EQ(result.status, 200) << host;
        EXPECT_EQ(result.body, pageHtml) << host;
    }
}

TEST_F(HttpsSiteTest, UntrustedCaFailsVerification) {
    const ProbeResult result = fetchFrom(ca.loopback(), "127.0.0.1", false);
    EXPECT_EQ(result.code, CURLE_PEER_FAILED_VERIFICATION) << result.error;
    EXPECT_TRUE(result.body.empty());
}

TEST_F(HttpsSiteTest, CertificateForAnotherHostFailsVerification) {
    const ProbeResult result = fetchFrom(ca.otherHost(), "127.0.0.1", true);
    EXPECT_EQ(result.code, CURLE_PEER_FAILED_VERIFICATION) << result.error;
    // The error text is expected to name the host that failed the check.
    EXPECT_NE(result.error.find("127.0.0.1"), std::string::npos) << result.error;
}

// The same certificate passes for the name it carries, so the failure above is the
// host check and not the chain.
TEST_F(HttpsSiteTest, CertificateForAnotherHostPassesForThatHost) {
    const ProbeResult result = fetchFrom(ca.otherHost(), "other.example", true);
    EXPECT_EQ(result.code, CURLE_OK) << result.error;
    EXPECT_EQ(result.body, pageHtml);
}

TEST_F(HttpsSiteTest, IssuedCertificateNamesItsHosts) {
    // The second argument lists the names the certificate carries; second.example is among them,
    // while localhost is not.
    const CertificateFiles issued = ca.issue("extra", "DNS:extra.example,DNS:second.example");
    EXPECT_EQ(fetchFrom(issued, "second.example", true).code, CURLE_OK);
    EXPECT_EQ(fetchFrom(issued, "localhost", true).code, CURLE_PEER_FAILED_VERIFICATION);
}

TEST_F(HttpsSiteTest, UnknownPathIs404) {
    HttpsSite site(ca.loopback());
    CurlProbe probe;
    ProbeOptions options;
    options.caInfo = ca.caCertPath();
    const ProbeResult result = probe.fetch(site.url("/missing"), options);
    EXPECT_EQ(result.code, CURLE_OK) << result.error;
    EXPECT_EQ(result.status, 404);
}

TEST_F(HttpsSiteTest, CertificatesStartedInThePastAndRunIntoTheFuture) {
    for (const std::string& path : {ca.caCertPath(), ca.loopback().certPath}) {
        FILE* file = std::fopen(path.c_str(), "r");
        ASSERT_NE(file, nullptr) << path;
        // PEM_read_X509 allocates the certificate, which X509_free releases below; the file is
        // closed first, so a failed assertion leaves no handle open.
        X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr);
        std::fclose(file);
        ASSERT_NE(certificate, nullptr) << path;
        // An hour either way still holds when the test machine's clock drifts a little.
        const time_t inAnHour = time(nullptr) + 3600;
        const time_t anHourAgo = time(nullptr) - 3600;
        // X509_cmp_time is negative when the certificate time is earlier, so notBefore must be
        // more than an hour ago and notAfter more than an hour ahead. The const_cast is there
        // because the call takes a non-const time_t pointer.
        EXPECT_LT(X509_cmp_time(X509_get0_notBefore(certificate), const_cast<time_t*>(&anHourAgo)),
                  0)
            << path;
        EXPECT_GT(X509_cmp_time(X509_get0_notAfter(certificate), const_cast<time_t*>(&inAnHour)), 0)
            << path;
        X509_free(certificate);
    }
}

TEST(HttpsSiteCertificate, UnusableKeyIsRefused) {
    PemFolder folder;
    const TestCa ca(folder.path());
    // The loopback certificate paired with the other host's key fails is_valid(), so the
    // constructor throws.
    const CertificateFiles mismatched{ca.loopback().certPath, ca.otherHost().keyPath};
    EXPECT_THROW(HttpsSite site(mismatched), std::runtime_error);
}

}  // namespace
}  // namespace bm::test
