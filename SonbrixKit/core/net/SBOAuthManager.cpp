/*
 * Signs a copy of a request record and leaves the original as it was. One parameter map, with one
 * nonce and one timestamp, feeds both the signature and the header, so the values sent are the
 * values signed.
 */
#include "SonbrixKit/core/net/SBOAuthManager.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace {
// Four 32-bit words from the system's generator, written as 32 hex digits.
QString randomNonce() {
  quint32 words[4];
  QRandomGenerator::system()->fillRange(words);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}
}  // namespace

std::shared_ptr<SBEndpoint> SBOAuthManager::convertToOAuth(const SBEndpoint& endpoint, const QUrl& url) const {
  std::shared_ptr<SBEndpoint> signed_ = endpoint.copy();
  const QString timestamp = QString::number(QDateTime::currentSecsSinceEpoch());
  const SBOAuthHelper::Parameters parameters = helper_->collectParameters(endpoint, randomNonce(), timestamp);
  const QString signature = helper_->createSignature(endpoint.HTTPMethod(), url, parameters);
  signed_->setHeader(QStringLiteral("Authorization"), SBOAuthHelper::createAuthorizationHeader(parameters, signature));
  return signed_;
}
