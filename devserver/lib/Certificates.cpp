/*
 * Builds a certificate chain in memory: a self-signed CA and a server certificate signed by it,
 * both returned as PEM text with their private keys. Each certificate goes through the same steps
 * in a fixed order (key, unsigned certificate, issuer name, extensions, signature), because the
 * signature covers everything set before it. The CA is finished first, since the server
 * certificate takes its issuer name and key identifier from it. A failed check throws, and the
 * owning pointers then free what was built so far.
 */
#include "Certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <boost/asio/ip/address.hpp>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace devserver {
namespace {

template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

Key NewKey() {
    Key key(EVP_EC_gen("P-256"));  // fast to make, unlike RSA
    Check(key != nullptr, "key generation");
    return key;
}

// The value is in OpenSSL's extension configuration syntax. "hash" is computed from the public key
// of cert and "keyid" is read from issuer, so cert needs its key, and issuer its own key
// identifier, before the call.
void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    Check(ext != nullptr, "extension");
    // X509_add_ext stores a copy, so ext still has to be freed here.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

Cert NewCertificate(EVP_PKEY* key, const std::string& commonName, long serial) {
    Cert cert(X509_new());
    Check(cert != nullptr, "certificate");
    // Versions count from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7 * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    return cert;
}

// What `write` puts into a memory BIO.
template <class Write>
std::string Pem(Write write, const char* what) {
    Bio bio(BIO_new(BIO_s_mem()));
    Check(bio != nullptr && write(bio.get()) == 1, what);
    char* data = nullptr;
    long size = BIO_get_mem_data(bio.get(), &data);
    // The BIO owns these bytes and does not end them with a NUL, so they are copied by size before
    // it is freed.
    return std::string(data, static_cast<std::size_t>(size));
}

std::string CertPem(X509* cert) {
    return Pem([cert](BIO* bio) { return PEM_write_bio_X509(bio, cert); }, "PEM of certificate");
}

std::string KeyPem(EVP_PKEY* key) {
    return Pem([key](BIO* bio) { return PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr); },
               "PEM of key");
}

}  // namespace

TestCertificates MakeTestCertificates(const std::vector<std::string>& hosts) {
    // Shared by all calls and threads: the first call takes 1 for the CA and 2 for the server.
    // Every CA here has the same name, so serials must not repeat within the process.
    static std::atomic<long> serial{1};
    TestCertificates out;

    Key caKey = NewKey();
    Cert ca = NewCertificate(caKey.get(), "Murvale Test CA", serial++);
    X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
    AddExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    Check(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "signing the CA");

    Key serverKey = NewKey();
    Cert server = NewCertificate(serverKey.get(), hosts.empty() ? "localhost" : hosts.front(), serial++);
    X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get()));
    std::string san;
    for (const auto& host : hosts) {
        boost::system::error_code ec;
        boost::asio::ip::make_address(host, ec);
        if (!san.empty()) san += ",";
        san += (ec ? "DNS:" : "IP:") + host;
    }
    AddExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
    AddExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(server.get(), ca.get(), NID_subject_key_identifier, "hash");
    AddExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
    if (!san.empty()) AddExtension(server.get(), ca.get(), NID_subject_alt_name, san);
    Check(X509_sign(server.get(), caKey.get(), EVP_sha256()) > 0, "signing the server certificate");

    out.ca = {CertPem(ca.get()), KeyPem(caKey.get())};
    out.server = {CertPem(server.get()), KeyPem(serverKey.get())};
    return out;
}

}  // namespace devserver
