/*
 * Builds a throwaway certificate authority with OpenSSL and writes PEM files into a folder. The
 * constructor makes the CA key and a self-signed CA certificate first, because issue() signs every
 * server certificate with that key and names that certificate as issuer. newCertificate serves
 * both cases: with no issuer it signs with the certificate's own key and names itself as issuer.
 * Every failed OpenSSL call goes through require and ends in std::runtime_error.
 */
#include "support/test_ca.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace bm::test {

namespace {

using Key = std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)>;
using Certificate = std::unique_ptr<X509, void (*)(X509*)>;
using Extensions = std::vector<std::pair<int, std::string>>;

// One day in seconds: notBefore is set this far back and notAfter this far ahead.
constexpr long oneDay = 24 * 60 * 60;

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test CA: ") + what + " failed");
}

Key newKey() {
    Key key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    require(key != nullptr, "EVP_EC_gen");
    return key;
}

void setRandomSerial(X509* certificate) {
    std::unique_ptr<BIGNUM, void (*)(BIGNUM*)> serial(BN_new(), BN_free);
    // A 63-bit random value is below 2^63 and never negative, so each certificate gets its own
    // positive serial.
    require(serial && BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1,
            "BN_rand");
    require(BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate)) != nullptr,
            "serial");
}

void addExtensions(X509* certificate, X509* issuer, const Extensions& extensions) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The issuer is set in the context so that "hash" and "keyid:always" extensions can take the
    // issuer's key identifier.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
        require(extension != nullptr, "X509V3_EXT_conf_nid");
        const bool added = X509_add_ext(certificate, extension, -1) == 1;
        // X509_add_ext stores its own copy, so the built extension is freed whether or not adding
        // it worked.
        X509_EXTENSION_free(extension);
        require(added, "X509_add_ext");
    }
}

// issuer == nullptr makes a self-signed certificate.
Certificate newCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer,
                           EVP_PKEY* issuerKey, const Extensions& extensions) {
    Certificate certificate(X509_new(), X509_free);
    require(certificate != nullptr, "X509_new");
    X509* cert = certificate.get();
    require(X509_set_version(cert, X509_VERSION_3) == 1, "X509_set_version");
    setRandomSerial(cert);
    require(X509_gmtime_adj(X509_getm_notBefore(cert), -oneDay) != nullptr, "notBefore");
    require(X509_gmtime_adj(X509_getm_notAfter(cert), oneDay) != nullptr, "notAfter");
    require(X509_set_pubkey(cert, key) == 1, "X509_set_pubkey");
    X509_NAME* subject = X509_get_subject_name(cert);
    require(X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                                       reinterpret_cast<const unsigned char*>(commonName.c_str()),
                                       -1, -1, 0) == 1,
            "subject");
    // A self-signed certificate names its own subject as issuer.
    require(X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : subject) == 1,
            "issuer");
    // With no issuer the certificate acts as its own issuer, so its authority identifiers refer to
    // itself.
    addExtensions(cert, issuer ? issuer : cert, extensions);
    // Signed by the issuer's key when one is given, otherwise by the certificate's own key.
    require(X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "X509_sign");
    return certificate;
}

void writePem(const std::string& path, X509* certificate) {
    // Mode "w" replaces any existing file at the path.
    std::unique_ptr<BIO, int (*)(BIO*)> file(BIO_new_file(path.c_str(), "w"), BIO_free);
    require(file && PEM_write_bio_X509(file.get(), certificate) == 1, "writing a certificate");
}

void writePem(const std::string& path, EVP_PKEY* key) {
    std::unique_ptr<BIO, int (*)(BIO*)> file(BIO_new_file(path.c_str(), "w"), BIO_free);
    require(file && PEM_write_bio_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr,
                                             nullptr) == 1,
            "writing a key");
}

// The first name of "DNS:a.example,IP:..." serves as the common name.
std::string firstName(const std::string& subjectAltNames) {
    const std::string first = subjectAltNames.substr(0, subjectAltNames.find(','));
    return first.substr(first.find(':') + 1);
}

}  // namespace

TestCa::TestCa(const std::string& folder)
    : m_folder(folder), m_caKey(newKey()), m_caCert(nullptr, X509_free) {
    m_caCert = newCertificate(m_caKey.get(), "Brindlemark Test CA", nullptr, nullptr,
                              {{NID_basic_constraints, "critical,CA:TRUE"},
                               {NID_key_usage, "critical,keyCertSign,cRLSign"},
                               {NID_subject_key_identifier, "hash"}});
    // The CA files are written before issue() runs, and both server certificates are issued from
    // the CA key and certificate made just above.
    m_ca = {m_folder + "/ca.pem", m_folder + "/ca-key.pem"};
    writePem(m_ca.certPath, m_caCert.get());
    writePem(m_ca.keyPath, m_caKey.get());
    m_loopback = issue("loopback", "DNS:localhost,IP:127.0.0.1");
    m_otherHost = issue("other-host", "DNS:other.example");
}

TestCa::~TestCa() = default;

CertificateFiles TestCa::issue(const std::string& baseName,
                               const std::string& subjectAltNames) const {
    // Each call makes a new key and overwrites any files already named baseName.pem and
    // baseName-key.pem.
    const Key key = newKey();
    const Certificate certificate =
        newCertificate(key.get(), firstName(subjectAltNames), m_caCert.get(), m_caKey.get(),
                       {{NID_basic_constraints, "critical,CA:FALSE"},
                        {NID_key_usage, "critical,digitalSignature"},
                        {NID_ext_key_usage, "serverAuth"},
                        {NID_subject_key_identifier, "hash"},
                        {NID_authority_key_identifier, "keyid:always"},
                        {NID_subject_alt_name, subjectAltNames}});
    CertificateFiles files{m_folder + "/" + baseName + ".pem",
                           m_folder + "/" + baseName + "-key.pem"};
    writePem(files.certPath, certificate.get());
    writePem(files.keyPath, key.get());
    return files;
}

}  // namespace bm::test
