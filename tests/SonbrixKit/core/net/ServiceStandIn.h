#pragma once

#include "SonbrixKit/core/net/SBHTTPClient.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestTlsIdentity.h"

#include <QSslCertificate>

#include <memory>

namespace sonbrixtest {

// The service's HTTPS stand-in on 127.0.0.1 with a throw-away certificate authority
// that this test program trusts, and a client of it.
class ServiceStandInTest : public testsupport::TemporaryHomeTest {
 protected:
  ServiceStandInTest();

  // A client whose API host `pinnedHost` is pinned to the keys of `certificates`,
  // shipped as ".vexa" resources.
  std::shared_ptr<SBHTTPClient> pinnedClient(const QString& pinnedHost, const QList<QSslCertificate>& certificates);
  // Subscribes, runs the loop until the signal ends, and notes whether any event
  // arrived off the main thread.
  reactivetest::EventRecorder run(const platform::reactive::Signal& signal);

  testsupport::TestTlsIdentity identity;
  testsupport::LocalHttpServer server{&identity};
  bool deliveredOffMainThread = false;
};

}  // namespace sonbrixtest
