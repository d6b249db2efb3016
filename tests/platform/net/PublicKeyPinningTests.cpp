#include "platform/net/PublicKeyPinning.h"
#include "platform/net/URLError.h"
#include "platform/net/URLSession.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestTlsIdentity.h"

#include <gtest/gtest.h>

using platform::net::PublicKeyPinning;
using platform::net::ServerTrust;
using platform::net::URLResult;
using platform::net::URLSession;
using testsupport::LocalHttpServer;
using testsupport::TestTlsIdentity;

namespace {

// Pins every host; records the chains it was shown.
class PinningEvaluator : public platform::net::ServerTrustEvaluator {
 public:
  explicit PinningEvaluator(const QList<QSslCertificate>& pins) : pinning_(pins) {}
  bool evaluatesHost(const QString&) const override { return true; }
  bool accepts(const ServerTrust& trust) const override {
    shown << trust.certificateChain;
    return pinning_.accepts(trust.certificateChain);
  }
  mutable QList<QList<QSslCertificate>> shown;

 private:
  PublicKeyPinning pinning_;
};

class PublicKeyPinningTest : public testsupport::TemporaryHomeTest {
 protected:
  PublicKeyPinningTest() {
    identity.trustAuthority();
    server.serve("/feed", "posts");
  }

  // The result of one request to the stand-in while `pins` decide.
  URLResult fetchPinnedTo(const QList<QSslCertificate>& pins) {
    const auto evaluator = std::make_shared<PinningEvaluator>(pins);
    session.setServerTrustEvaluator(evaluator);
    std::optional<URLResult> result;
    session.dataTask({server.url("/feed")}, {}, [&](const URLResult& r) { result = r; });
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return result.has_value(); }));
    shownChains = evaluator->shown;
    return result.value_or(URLResult{});
  }

  TestTlsIdentity identity;
  LocalHttpServer server{&identity};
  URLSession session;
  QList<QList<QSslCertificate>> shownChains;
};

}  // namespace

TEST_F(PublicKeyPinningTest, TheKeyOfAnyCertificateInTheServedChainIsAccepted) {
  for (const QSslCertificate& pin : {identity.server(), identity.authority()}) {
    const URLResult result = fetchPinnedTo({pin});
    EXPECT_FALSE(result.error) << result.error->description().toStdString();
    EXPECT_EQ(result.data, "posts");
  }
  // Judged before the request and again on the connection that carried it.
  ASSERT_EQ(shownChains.size(), 2);
  for (const auto& chain : shownChains) EXPECT_EQ(chain, QList({identity.server(), identity.authority()}));
}

TEST_F(PublicKeyPinningTest, AnUnknownChainIsCancelledBeforeTheRequestIsSent) {
  const TestTlsIdentity other;
  for (const QList<QSslCertificate>& pins : {QList{other.authority(), other.server()}, QList<QSslCertificate>{}}) {
    const URLResult result = fetchPinnedTo(pins);
    ASSERT_TRUE(result.error);
    EXPECT_TRUE(platform::net::isURLError(*result.error, platform::net::URLErrorCode::Cancelled));
  }
  testsupport::runLoopFor(0.2);
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(PublicKeyPinningTest, PinnedCertificatesAreReadFromDerOrPemFilesAndUnreadableOnesSkipped) {
  const QString der = home.path() + "/pin.vexa";
  testsupport::writeCertificate(identity.authority(), der);
  QFile(home.path() + "/junk.vexa").open(QIODevice::WriteOnly);
  const auto certificates = PublicKeyPinning::certificatesFromFiles(
      {der, identity.chainPath(), home.path() + "/junk.vexa", home.path() + "/missing.vexa"});
  ASSERT_EQ(certificates.size(), 3);
  EXPECT_EQ(certificates[0], identity.authority());
  EXPECT_EQ(certificates[1], identity.server());
}
