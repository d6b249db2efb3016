/*
 * Checks a TLS server's certificates with OpenSSL and returns the path it built as Qt
 * certificates. They cross between the two libraries as DER bytes. Anchors go into the trust
 * store, while the other served certificates go into a stack that may only help build the path.
 */
#include "platform/net/VerifiedChain.h"

#include <QHostAddress>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>

namespace platform::net {

namespace {
using X509Pointer = std::unique_ptr<X509, decltype(&X509_free)>;

X509Pointer x509Of(const QSslCertificate& certificate) {
  // `der` must live until the parse is done, since `bytes` points into it. Bytes that do not parse
  // give a null pointer.
  const QByteArray der = certificate.toDer();
  const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
  return X509Pointer(d2i_X509(nullptr, &bytes, long(der.size())), X509_free);
}

QSslCertificate certificateOf(X509* x509) {
  unsigned char* bytes = nullptr;
  const int length = i2d_X509(x509, &bytes);
  if (length <= 0) return QSslCertificate();
  // QByteArray copies the buffer i2d_X509 allocated, so it can be freed next.
  const QSslCertificate certificate(QByteArray(reinterpret_cast<const char*>(bytes), length), QSsl::Der);
  OPENSSL_free(bytes);
  return certificate;
}

bool nameHost(X509_VERIFY_PARAM* parameters, const QString& host) {
  const QByteArray text = host.toUtf8();
  if (QHostAddress(host).isNull()) return X509_VERIFY_PARAM_set1_host(parameters, text.constData(), text.size()) == 1;
  return X509_VERIFY_PARAM_set1_ip_asc(parameters, text.constData()) == 1;
}
}  // namespace

QList<QSslCertificate> verifiedChain(const QList<QSslCertificate>& served, const QList<QSslCertificate>& anchors,
                                     const QString& host) {
  if (served.isEmpty() || host.isEmpty()) return {};
  const std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(), X509_STORE_free);
  for (const QSslCertificate& anchor : anchors) {
    // The store takes its own reference; the stack below does not, hence release() there.
    if (const X509Pointer x509 = x509Of(anchor)) X509_STORE_add_cert(store.get(), x509.get());
  }
  const auto freeStack = [](STACK_OF(X509) * stack) { sk_X509_pop_free(stack, X509_free); };
  const std::unique_ptr<STACK_OF(X509), decltype(freeStack)> untrusted(sk_X509_new_null(), freeStack);
  for (qsizetype i = 1; i < served.size(); ++i) {
    if (X509Pointer x509 = x509Of(served[i])) sk_X509_push(untrusted.get(), x509.release());
  }
  const X509Pointer leaf = x509Of(served.first());
  // Declared last so that it is destroyed first: it borrows the store, stack and leaf.
  const std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> context(X509_STORE_CTX_new(),
                                                                                X509_STORE_CTX_free);
  if (!leaf || X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), untrusted.get()) != 1) return {};
  X509_STORE_CTX_set_default(context.get(), "ssl_server");
  X509_VERIFY_PARAM* parameters = X509_STORE_CTX_get0_param(context.get());
  // Lets a path end at an anchor that is not self-signed.
  X509_VERIFY_PARAM_set_flags(parameters, X509_V_FLAG_PARTIAL_CHAIN);
  if (!nameHost(parameters, host) || X509_verify_cert(context.get()) != 1) return {};
  QList<QSslCertificate> chain;
  // Borrowed from the context, leaf first.
  STACK_OF(X509)* built = X509_STORE_CTX_get0_chain(context.get());
  for (int i = 0; i < sk_X509_num(built); ++i) chain << certificateOf(sk_X509_value(built, i));
  return chain;
}

}  // namespace platform::net
