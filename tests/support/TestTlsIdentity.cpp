/*
 * Makes a throwaway certificate authority and a server certificate for loopback TLS, then writes
 * the server's chain and private key as PEM files. The constructor does all the work: it generates
 * both keys, builds the authority first because it signs the server, and lets the chosen flaw
 * alter the server certificate alone. A failed check throws, so a test stops there with no
 * half-made identity.
 */
#include "tests/support/TestTlsIdentity.h"

#include <QFile>
#include <QSslConfiguration>
#include <QUuid>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace testsupport {

namespace {
using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("TLS fixture: ") + what);
}

Key newKey() {
  Key key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  check(key != nullptr, "key generation");
  return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The context supplies the certificates from which values such as "hash" are computed; for a
  // self-signed certificate issuer and subject are the same object.
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  check(extension != nullptr, "extension");
  // The certificate stores its own copy, appended at the end by -1, so the extension is still
  // freed here.
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

struct Subject {
  const char* commonName;
  bool authority;
  TestTlsIdentity::Flaw flaw = TestTlsIdentity::Flaw::None;
};

// `issuer` null signs the certificate with its own key.
Certificate newCertificate(EVP_PKEY* key, const Subject& subject, X509* issuer, EVP_PKEY* issuerKey, long serial) {
  Certificate certificate(X509_new(), X509_free);
  // Version numbers count from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(certificate.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
  const bool expired = subject.flaw == TestTlsIdentity::Flaw::Expired;
  // Times are offsets in seconds from now. An expired certificate ran from two days ago to one day
  // ago; others start an hour back, which tolerates small clock differences, and last seven days
  // ahead.
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), expired ? -2 * 24 * 3600 : -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), expired ? -24 * 3600 : 7 * 24 * 3600);
  X509_set_pubkey(certificate.get(), key);
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(subject.commonName), -1,
                             -1, 0);
  X509* signer = issuer ? issuer : certificate.get();
  // The subject name must be filled in before this, since a self-signed certificate copies its
  // issuer name from itself.
  X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer));
  if (subject.authority) {
    addExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    const bool wrongName = subject.flaw == TestTlsIdentity::Flaw::WrongName;
    addExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(certificate.get(), signer, NID_subject_alt_name,
                 wrongName ? "DNS:elsewhere.invalid" : "IP:127.0.0.1,DNS:localhost");
    addExtension(certificate.get(), signer, NID_ext_key_usage, "serverAuth");
  }
  // "hash" derives the identifier from the public key, so the key has to be set already.
  addExtension(certificate.get(), signer, NID_subject_key_identifier, "hash");
  // Signing comes last because the signature covers all the fields and extensions above. Without
  // an issuer, `issuerKey` is ignored.
  check(X509_sign(certificate.get(), issuer ? issuerKey : key, EVP_sha256()) > 0, "signing");
  return certificate;
}

QByteArray pem(X509* certificate) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, certificate);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  // The data pointer refers to memory the BIO owns, so the bytes are copied before it is freed.
  QByteArray bytes(data, size);
  BIO_free(bio);
  return bytes;
}

QByteArray pem(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  QByteArray bytes(data, size);
  BIO_free(bio);
  return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  check(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), "writing a file");
}
}  // namespace

TestTlsIdentity::TestTlsIdentity(Flaw flaw, const QList<QSslCertificate>& appendedToChain) {
  const Key authorityKey = newKey();
  const Key serverKey = newKey();
  // A name of its own: verification finds an authority by name, and a program may
  // trust several of these at once.
  const QByteArray authorityName = "Vocalyne test authority " + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
  const Certificate authority =
      newCertificate(authorityKey.get(), {authorityName.constData(), true}, nullptr, nullptr, 1);
  // A self-signed server is not issued by the authority, which is still created and kept, so
  // trusting that authority does not make this server verify.
  const bool selfSigned = flaw == Flaw::SelfSigned;
  const char* serverName = flaw == Flaw::WrongName ? "elsewhere.invalid" : "127.0.0.1";
  const Certificate server = newCertificate(serverKey.get(), {serverName, false, flaw},
                                            selfSigned ? nullptr : authority.get(), authorityKey.get(), 2);
  authority_ = QSslCertificate(pem(authority.get()));
  server_ = QSslCertificate(pem(server.get()));
  // The server's own certificate goes first, as TLS expects, followed by its issuer and then the
  // extra certificates in the order given.
  QByteArray chain = pem(server.get()) + (selfSigned ? QByteArray() : pem(authority.get()));
  for (const QSslCertificate& certificate : appendedToChain) chain += certificate.toPem();
  writeFile(chainPath(), chain);
  writeFile(keyPath(), pem(serverKey.get()));
}

void TestTlsIdentity::trustAuthority() const {
  // The default configuration is shared by the whole process and is copied by new sockets and
  // requests, so call this before creating them.
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.addCaCertificate(authority_);
  QSslConfiguration::setDefaultConfiguration(configuration);
}

// Written as binary DER, unlike the PEM chain and key files.
void writeCertificate(const QSslCertificate& certificate, const QString& path) { writeFile(path, certificate.toDer()); }

}  // namespace testsupport
