/*
 * Decides by host name which connections are subject to pinning, and judges the certificate chain
 * of those against keys from bundled certificate files.
 */
#include "SonbrixKit/core/SBPublicKeysTrustEvaluator.h"

#include "platform/foundation/Bundle.h"
#include "platform/net/PublicKeyPinning.h"

SBPublicKeysTrustEvaluator::SBPublicKeysTrustEvaluator(QString pinnedHostName, QString resourceRoot)
    : pinnedHostName_(std::move(pinnedHostName)), resourceRoot_(std::move(resourceRoot)) {}

bool SBPublicKeysTrustEvaluator::evaluatesHost(const QString& host) const {
  // QString::contains finds an empty text in every host, so the isEmpty test is what keeps an
  // unset name from selecting all.
  return !pinnedHostName_.isEmpty() && host.contains(pinnedHostName_, Qt::CaseInsensitive);
}

bool SBPublicKeysTrustEvaluator::accepts(const platform::net::ServerTrust& trust) const {
  const platform::foundation::Bundle bundle(resourceRoot_);
  const QStringList paths = bundle.pathsForResourcesOfType(QStringLiteral("vexa"));
  return platform::net::PublicKeyPinning(platform::net::PublicKeyPinning::certificatesFromFiles(paths))
      .accepts(trust.certificateChain);
}
