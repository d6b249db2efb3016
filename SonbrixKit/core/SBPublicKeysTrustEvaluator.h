#pragma once

#include "platform/net/ServerTrust.h"

#include <QString>

// Public-key pinning of the service's API host: only hosts whose name contains the
// pinned host name are judged (none while that name is empty); their chain must
// hold the public key of one of the certificates shipped as ".vexa" resources. The
// resources are read afresh for each judgement; with none, every pinned connection
// is refused.
class SBPublicKeysTrustEvaluator : public platform::net::ServerTrustEvaluator {
 public:
  SBPublicKeysTrustEvaluator(QString pinnedHostName, QString resourceRoot);

  bool evaluatesHost(const QString& host) const override;
  bool accepts(const platform::net::ServerTrust& trust) const override;

 private:
  const QString pinnedHostName_;
  const QString resourceRoot_;
};
