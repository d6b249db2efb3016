/*
 * Matches hosts to the pinned name by a case-insensitive substring test, and loads the
 * certificates from the resource root on each call.
 */
#include "SonbrixKit/core/net/SBPublicKeysTrustEvaluator.h"

#include "platform/foundation/Bundle.h"
#include "platform/net/PublicKeyPinning.h"

SBPublicKeysTrustEvaluator::SBPublicKeysTrustEvaluator(QString pinnedHostName, QString resourceRoot)
    : pinnedHostName_(std::move(pinnedHostName)), resourceRoot_(std::move(resourceRoot)) {}

bool SBPublicKeysTrustEvaluator::evaluatesHost(const QString& host) const {
  return !pinnedHostName_.isEmpty() && host.contains(pinnedHostName_, Qt::CaseInsensitive);
}

// The host is ignored, so each pinned host gets the same set of certificates.
QList<QSslCertificate> SBPublicKeysTrustEvaluator::pinnedCertificates(const QString&) const {
  const platform::foundation::Bundle bundle(resourceRoot_);
  return platform::net::PublicKeyPinning::certificatesFromFiles(bundle.pathsForResourcesOfType(QStringLiteral("vexa")));
}
