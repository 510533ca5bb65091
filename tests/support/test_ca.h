#pragma once

#include <openssl/types.h>

#include <memory>
#include <string>

namespace bm::test {

// PEM files of one certificate and its private key.
struct CertificateFiles {
    std::string certPath;
    std::string keyPath;
};

// A fresh certificate authority for tests, written into a given folder: its own key and
// self-signed certificate, a server certificate for the loopback names and one for
// another host only. EC P-256 keys; valid from a day ago to a day ahead, because some
// clients reject a certificate that starts in the future.
class TestCa {
public:
    // Writes ca.pem, ca-key.pem, loopback.pem, loopback-key.pem, other-host.pem and
    // other-host-key.pem into folder, which must exist. Throws std::runtime_error.
    explicit TestCa(const std::string& folder);
    ~TestCa();
    TestCa(const TestCa&) = delete;
    TestCa& operator=(const TestCa&) = delete;

    // The CA certificate, for CURLOPT_CAINFO.
    const std::string& caCertPath() const { return m_ca.certPath; }
    // Names DNS:localhost and IP:127.0.0.1.
    const CertificateFiles& loopback() const { return m_loopback; }
    // Names DNS:other.example only: trusted chain, wrong host for 127.0.0.1.
    const CertificateFiles& otherHost() const { return m_otherHost; }

    // A further server certificate signed by this CA, written as baseName.pem and
    // baseName-key.pem; subjectAltNames as in "DNS:a.example,IP:127.0.0.1".
    CertificateFiles issue(const std::string& baseName, const std::string& subjectAltNames) const;

private:
    std::string m_folder;
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> m_caKey;
    std::unique_ptr<X509, void (*)(X509*)> m_caCert;
    CertificateFiles m_ca;
    CertificateFiles m_loopback;
    CertificateFiles m_otherHost;
};

}  // namespace bm::test
