#pragma once

#include "platform/net/ServerTrustEvaluator.h"

#include <QString>

// Public-key pinning of the service's API host: only hosts whose name contains the
// pinned host name are pinned (none while that name is empty), to the certificates
// shipped as ".vexa" resources. The resources are read afresh for each request;
// with none, every pinned connection is refused.
class SBPublicKeysTrustEvaluator : public platform::net::ServerTrustEvaluator {
 public:
  SBPublicKeysTrustEvaluator(QString pinnedHostName, QString resourceRoot);

  bool evaluatesHost(const QString& host) const override;
  QList<QSslCertificate> pinnedCertificates(const QString& host) const override;

 private:
  const QString pinnedHostName_;
  const QString resourceRoot_;
};
