/*
 * Sets up clients for the local HTTPS server and drives signals to their end for the tests built
 * on this fixture.
 */
#include "tests/SonbrixKit/core/net/ServiceStandIn.h"

#include "SonbrixKit/core/net/SBPublicKeysTrustEvaluator.h"
#include "tests/support/RunLoop.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

namespace sonbrixtest {

// Trust is set up before a test body runs, so its first connection already finds the authority
// trusted.
ServiceStandInTest::ServiceStandInTest() { identity.trustAuthority(); }

std::shared_ptr<SBHTTPClient> ServiceStandInTest::pinnedClient(const QString& pinnedHost,
                                                               const QList<QSslCertificate>& certificates) {
  const QString resources = home.path() + "/pinned-resources";
  QDir().mkpath(resources);
  for (qsizetype i = 0; i < certificates.size(); ++i) {
    // The index keeps the names distinct: two certificates become ServerCA0.vexa and
    // ServerCA1.vexa.
    testsupport::writeCertificate(certificates[i], resources + QStringLiteral("/ServerCA%1.vexa").arg(i));
  }
  auto client = std::make_shared<SBHTTPClient>(server.url("/"));
  client->setServerTrustEvaluator(std::make_shared<SBPublicKeysTrustEvaluator>(pinnedHost, resources));
  return client;
}

reactivetest::EventRecorder ServiceStandInTest::run(const platform::reactive::Signal& signal) {
  // The flag is only ever raised here, so one stray event stays visible across several runs in the
  // same test.
  const auto noteThread = [this] {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) deliveredOffMainThread = true;
  };
  reactivetest::EventRecorder recorder;
  recorder.record(signal.doNext([noteThread](const QVariant&) { noteThread(); })
                      .doError([noteThread](const platform::foundation::Error&) { noteThread(); })
                      .doCompleted(noteThread));
  // An EXPECT, because ASSERT cannot be used in a function that returns a value. If the wait
  // fails, the unfinished recorder is still returned.
  EXPECT_TRUE(testsupport::runLoopUntil([&recorder] { return recorder.finished(); }));
  return recorder;
}

}  // namespace sonbrixtest
