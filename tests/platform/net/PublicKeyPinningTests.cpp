/*
 * Runs real TLS requests against local servers and checks which certificates a pinned host
 * accepts. An evaluator tells the session which hosts are pinned and to what, and the generated
 * identities supply good, expired, misnamed and self-signed chains. The tests look at the result
 * and also at what the server saw, since a refused server must not receive the request. The last
 * test covers reading the pins from files.
 */
#include "platform/net/PublicKeyPinning.h"
#include "platform/net/URLError.h"
#include "platform/net/URLSession.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestTlsIdentity.h"

#include <gtest/gtest.h>

using platform::net::PublicKeyPinning;
using platform::net::URLResult;
using platform::net::URLSession;
using testsupport::LocalHttpServer;
using testsupport::TestTlsIdentity;

namespace {

// Pins every host, or only `pinnedHost` when one is given, to the same certificates.
class PinningEvaluator : public platform::net::ServerTrustEvaluator {
 public:
  explicit PinningEvaluator(QList<QSslCertificate> pins, QString pinnedHost = {})
      : pins_(std::move(pins)), pinnedHost_(std::move(pinnedHost)) {}
  bool evaluatesHost(const QString& host) const override { return pinnedHost_.isEmpty() || host == pinnedHost_; }
  QList<QSslCertificate> pinnedCertificates(const QString&) const override { return pins_; }

 private:
  QList<QSslCertificate> pins_;
  QString pinnedHost_;
};

class PublicKeyPinningTest : public testsupport::TemporaryHomeTest {
 protected:
  // The result of one request to `server` while `pins` decide.
  URLResult fetchPinnedTo(const LocalHttpServer& server, const QList<QSslCertificate>& pins) {
    // Sets a new evaluator before every request, so one session can go through cases with
    // different pins.
    session.setServerTrustEvaluator(std::make_shared<PinningEvaluator>(pins));
    std::optional<URLResult> result;
    session.dataTask({server.url("/feed")}, {}, [&](const URLResult& r) { result = r; });
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return result.has_value(); }));
    // When no result arrives, the default one has empty data, so callers that compare the body
    // fail as well.
    return result.value_or(URLResult{});
  }

  URLSession session;
};

}  // namespace

TEST_F(PublicKeyPinningTest, APinnedHostIsTrustedOnlyThroughAChainVerifiedToItsPins) {
  const TestTlsIdentity pinned;
  // An authority this program trusts, whose server also sends the pinned authority.
  const TestTlsIdentity trusted(TestTlsIdentity::Flaw::None, {pinned.authority()});
  // Makes this authority pass the ordinary checks. The refusal expected below then comes from the
  // pins: the chain verifies to this authority, and the pinned one is merely sent along with it.
  trusted.trustAuthority();
  const TestTlsIdentity expired(TestTlsIdentity::Flaw::Expired);
  const TestTlsIdentity wrongName(TestTlsIdentity::Flaw::WrongName);
  const TestTlsIdentity selfSigned(TestTlsIdentity::Flaw::SelfSigned, {pinned.authority()});
  // Pinning adds to the usual checks and does not replace them: an expired or misnamed certificate
  // is refused even when it is the pin itself. A pinned authority that is appended to a chain it
  // did not sign does not count either. When the evaluator claims a host but gives no pins, the
  // host is refused.
  const struct {
    const char* name;
    const TestTlsIdentity& identity;
    QList<QSslCertificate> pins;
    bool accepted;
  } cases[] = {
      {"pinned authority", pinned, {pinned.authority()}, true},
      {"pinned server certificate", pinned, {pinned.server()}, true},
      {"another trusted authority with the pinned one appended", trusted, {pinned.authority()}, false},
      {"expired, its authority pinned", expired, {expired.authority()}, false},
      {"expired, itself pinned", expired, {expired.server()}, false},
      {"wrong name, its authority pinned", wrongName, {wrongName.authority()}, false},
      {"wrong name, itself pinned", wrongName, {wrongName.server()}, false},
      {"self-signed with the pinned authority appended", selfSigned, {pinned.authority()}, false},
      {"nothing pinned", pinned, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server per case starts with an empty request list, so the check at the end sees this
    // case alone.
    LocalHttpServer server{&c.identity};
    server.serve("/feed", "posts");
    const URLResult result = fetchPinnedTo(server, c.pins);
    if (c.accepted) {
      EXPECT_FALSE(result.error) << result.error->description().toStdString();
      EXPECT_EQ(result.data, "posts");
      continue;
    }
    ASSERT_TRUE(result.error);
    // A refused certificate ends the task with the same code as a cancelled load, not with a code
    // of its own.
    EXPECT_TRUE(platform::net::isURLError(*result.error, platform::net::URLErrorCode::Cancelled))
        << result.error->description().toStdString();
    // Gives a request that was wrongly sent time to reach the server before the list is checked.
    testsupport::runLoopFor(0.1);
    EXPECT_TRUE(server.requests().isEmpty()) << "the refused server saw a request";
  }
}

TEST_F(PublicKeyPinningTest, EachRequestToAPinnedHostTakesOneHandshake) {
  const TestTlsIdentity identity;
  LocalHttpServer server{&identity};
  server.serve("/feed", "posts");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(fetchPinnedTo(server, {identity.authority()}).data, "posts");
  // The stand-in closes every connection after one answer.
  EXPECT_EQ(server.handshakes(), 3);
}

TEST_F(PublicKeyPinningTest, ARedirectBetweenAPinnedAndAnUnpinnedHostIsJudgedByTheHostItReaches) {
  const TestTlsIdentity pinned;
  const TestTlsIdentity trusted;
  // The trusted server's authority passes the ordinary check, while the pinned server's authority
  // is never added to the trusted ones. Each host can therefore be reached through its own rule
  // alone.
  trusted.trustAuthority();
  LocalHttpServer pinnedServer{&pinned};
  LocalHttpServer trustedServer{&trusted};
  QUrl unpinned = trustedServer.url("/feed");
  unpinned.setHost(QStringLiteral("localhost"));
  pinnedServer.serve("/away", {302, {}, LocalHttpServer::Length::Announced, 0, {{"Location", unpinned.toEncoded()}}});
  trustedServer.serve("/feed", "elsewhere");
  QUrl back = unpinned;
  back.setPath(QStringLiteral("/back"));
  trustedServer.serve(
      "/back", {302, {}, LocalHttpServer::Length::Announced, 0, {{"Location", pinnedServer.url("/feed").toEncoded()}}});
  pinnedServer.serve("/feed", "pinned");
  session.setServerTrustEvaluator(std::make_shared<PinningEvaluator>(QList{pinned.authority()}, "127.0.0.1"));
  // Covers both directions. The first request starts at the pinned host and ends at localhost with
  // "elsewhere"; the second starts at localhost and ends at the pinned host with "pinned".
  // Applying the rule of the starting host to the whole chain of requests would fail both.
  for (const auto& [from, body] : {std::pair{pinnedServer.url("/away"), "elsewhere"}, std::pair{back, "pinned"}}) {
    SCOPED_TRACE(from.toString().toStdString());
    std::optional<URLResult> result;
    session.dataTask({from}, {}, [&](const URLResult& r) { result = r; });
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->error) << result->error->description().toStdString();
    EXPECT_EQ(result->data, body);
  }
}

TEST_F(PublicKeyPinningTest, PinnedCertificatesAreReadFromDerOrPemFilesAndUnreadableOnesSkipped) {
  const TestTlsIdentity identity;
  const QString der = home.path() + "/pin.vexa";
  testsupport::writeCertificate(identity.authority(), der);
  // Opening for writing creates the file, and the temporary QFile closes it at once, which leaves
  // an empty file that holds no certificate.
  QFile(home.path() + "/junk.vexa").open(QIODevice::WriteOnly);
  const auto certificates = PublicKeyPinning::certificatesFromFiles(
      {der, identity.chainPath(), home.path() + "/junk.vexa", home.path() + "/missing.vexa"});
  // One certificate comes from the first file and two from the chain file, while the empty and the
  // missing file add nothing. The order of the paths is kept, and the chain starts with the
  // server's certificate.
  ASSERT_EQ(certificates.size(), 3);
  EXPECT_EQ(certificates[0], identity.authority());
  EXPECT_EQ(certificates[1], identity.server());
}
