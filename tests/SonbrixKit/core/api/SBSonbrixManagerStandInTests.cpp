#include "SonbrixKit/core/api/SBSessionCache.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBCache.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBSessionExpiry.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/net/SBOAuthHelper.h"
#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "SonbrixKit/core/net/SBSonbrixProvider.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/KeychainStore.h"
#include "tests/SonbrixKit/core/api/SonbrixManagerFixture.h"
#include "tests/SonbrixKit/core/foundation/RecordingLogDelegate.h"
#include "tests/SonbrixKit/core/net/ServiceStandIn.h"
#include "tests/support/RunLoop.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// A signed-in session that a 401 answer may end.
class ExpiringSession : public SBSessionExpiry {
 public:
  bool hasCurrentUser() const override { return signedIn; }
  void logout() override { signedIn = false; }
  // Atomic, so the test can poll it even if logout() is called on another thread.
  std::atomic<bool> signedIn = true;
};

// The API manager over the real provider and HTTP client, against the service's
// HTTPS stand-in, on the program's own schedulers.
class SBSonbrixManagerStandInTest : public sonbrixtest::ServiceStandInTest {
 protected:
  // Members are initialised before the constructor's body runs, so the log already exists here
  // although it is declared further down.
  SBSonbrixManagerStandInTest() { SBLogger::sharedInstance().setDelegate(log); }
  // The logger is a singleton that outlives the test, so it must not keep reporting to this test's
  // delegate.
  ~SBSonbrixManagerStandInTest() override { SBLogger::sharedInstance().setDelegate(nullptr); }

  std::shared_ptr<RecordingLogDelegate> log = std::make_shared<RecordingLogDelegate>();
  SBSettings settings{platform::foundation::UserDefaults::standard()};
  std::shared_ptr<sonbrixtest::SignedInSession> session = std::make_shared<sonbrixtest::SignedInSession>();
  std::shared_ptr<SBSessionCache> cache = SBSessionCache::create();
  std::shared_ptr<SBSonbrixProvider> provider = std::make_shared<SBSonbrixProvider>(
      server.url("/api").toString(), std::make_shared<SBHTTPClient>(server.url("/")),
      std::make_shared<SBOAuthManager>(std::make_shared<SBOAuthHelper>(
          std::make_shared<SBOAuthConfiguration>(QStringLiteral("client-token"), QString()))));
  // Declared last because members are initialised in order of declaration, and this one takes the
  // provider, session, cache and settings above.
  SBSonbrixManager manager{provider, nullptr, session, cache, std::make_shared<SBRequestBuilder>(), settings};
};

TEST_F(SBSonbrixManagerStandInTest, AnIdWithASlashStaysOneSegmentAndDotSegmentsNeverLeave) {
  // The path is served in decoded form, while the recorded target shows the slash as %2F. Only the
  // target proves that the id stayed one segment.
  server.serve("/api/videos/a/b", R"({"videoID":"a/b","postType":"video"})");

  const auto recorder = run(manager.postGet("a/b"));
  ASSERT_EQ(recorder.values().size(), 1);
  EXPECT_EQ(recorder.values().first().value<std::shared_ptr<SBMediaPost>>()->id, "a/b");
  EXPECT_EQ(server.requests().last().target, "/api/videos/a%2Fb");

  // Escaping cannot help here, as dots are not escaped and a dot segment would change the path.
  // Such ids therefore fail with a bad request error before anything is sent.
  for (const QString id : {"..", "."}) {
    const auto refused = run(manager.postDelete(id));
    ASSERT_TRUE(refused.error());
    EXPECT_EQ(refused.error()->code, SBError::badRequestCode);
  }
  // The one request is the read above; neither delete reached the server.
  EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(SBSonbrixManagerStandInTest, SearchTextsTravelAsOneValueAndTheCollaborationSearchAsAFlag) {
  server.serve("/api/search", R"({"data":[],"pagination":{"cursors":{"after":0}}})");

  // Left unescaped, the & would start a second parameter and the # would cut off the rest, so the
  // text would set the page size itself.
  run(manager.searchUsername("ann&size=1000#x").next());
  EXPECT_EQ(server.requests().last().target, "/api/search?username=ann%26size%3D1000%23x");
  EXPECT_EQ(server.lastParameter("/api/search", "username"), "ann&size=1000#x");

  const auto page = run(manager.searchCollabSong("blue moon").nextAfter(7));
  // The flag has no value and no equals sign, and the space in the search text is sent as %20.
  EXPECT_EQ(server.requests().last().target, "/api/search?after=7&collab&music=blue%20moon&size=50");
  ASSERT_EQ(page.values().size(), 1);
  // A cursor of 0 is a real cursor and must not be taken for a missing one.
  EXPECT_EQ(page.values().first().value<std::shared_ptr<SBPagination>>()->after, 0);
}

TEST_F(SBSonbrixManagerStandInTest, ALikeReachesTheServiceAndTakesItsCount) {
  server.serve("/api/posts/../x/likes", R"({"likesCount":12})");
  auto post = std::make_shared<SBMediaPost>();
  post->id = "../x";
  // Starts at 3 so that the final 12 can only be the service's count; adding one locally would
  // give 4.
  post->setLikesCount(3);

  EXPECT_TRUE(run(manager.postLike(post)).completed());

  EXPECT_EQ(server.requests().last().method, "POST");
  EXPECT_EQ(server.requests().last().target, "/api/posts/..%2Fx/likes");
  EXPECT_TRUE(post->isLiked);
  EXPECT_EQ(post->likesCount(), 12);
  EXPECT_TRUE(cache->contains("../x", SBSessionCache::likeType));
}

TEST_F(SBSonbrixManagerStandInTest, ASignInSendsThePasswordInTheBodyOnlyAndLogsNothingOfIt) {
  server.serve("/api/auth/login", {401, R"({"message":"wrong password"})"});

  const auto recorder = run(manager.userLogin("ann@example.com", "pa55word&x"));

  ASSERT_TRUE(recorder.error());
  EXPECT_EQ(recorder.error()->code, SBError::unauthorizedCode);
  const auto request = server.requests().last();
  EXPECT_EQ(request.target, "/api/auth/login");
  EXPECT_EQ(QJsonDocument::fromJson(request.body).object().value("password").toString(), "pa55word&x");
  // The lines are read under the log's mutex, as another thread could be adding one.
  std::lock_guard lock(log->mutex);
  // Looks for the part before the &, so the password would be found in its percent-encoded form
  // too.
  EXPECT_FALSE(log->lines.join('\n').contains("pa55word"));
}

TEST_F(SBSonbrixManagerStandInTest, A401ToASignInRegistrationOrResetIsItsOwnErrorAndKeepsTheAnonymousSession) {
  const auto anonymous = std::make_shared<ExpiringSession>();
  // This handler is global to the process, so it is cleared at the end of the test, before the
  // local session goes away.
  SBError::setSessionExpiry(anonymous);
  provider->setAccessToken("anonymous-token");
  // The signals are made up front, which sends nothing; each request goes out when its signal is
  // run in the loop.
  const struct {
    const char* name;
    platform::reactive::Signal request;
    const char* path;
  } cases[] = {
      {"sign-in", manager.userLogin("ann@example.com", "mistyped"), "/api/auth/login"},
      {"registration", manager.userRegister("ann@example.com", "mistyped"), "/api/auth/register"},
      {"password reset", manager.userForgotPassword("ann@example.com"), "/api/auth/forgot-password"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    anonymous->signedIn = true;
    server.serve(c.path, {401, R"({"message":"unauthorized"})"});
    const auto recorder = run(c.request);
    ASSERT_TRUE(recorder.error());
    EXPECT_EQ(recorder.error()->code, SBError::unauthorizedCode);
    EXPECT_EQ(recorder.error()->description(), "Username or password is incorrect, please try again");
    EXPECT_EQ(server.requests().last().header(SBHTTPClient::userTokenHeader), "anonymous-token");
    // Ending a session may be queued on the run loop, so the loop gets time to carry that out
    // before the session is found still signed in.
    testsupport::runLoopFor(0.1);
    EXPECT_TRUE(anonymous->signedIn);
  }

  // Any other request refused with the token ends the session.
  server.serve("/api/profiles/U1", {401, R"({"message":"unauthorized"})"});
  run(manager.userGet("U1"));
  // Here the logout is expected but need not have happened when run() returns, so it is waited
  // for.
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return !anonymous->signedIn; }));
  SBError::setSessionExpiry({});
}

// The app's id reaches the user post lists from the configuration, through the
// registry the session builds; posts that name no app are never taken for this app's.
TEST_F(SBSonbrixManagerStandInTest, UserPostListsLeaveOutOldPostsOnlyOfTheConfiguredApp) {
  server.serve("/api/profile/u1/posts", R"({"data":[
    {"videoID":"other app","appID":"someone-else"},
    {"videoID":"no app","appVersion":"1.0"},
    {"videoID":"old","appID":"own-app","appVersion":"1.3"}
  ]})");
  // With "own-app" configured, only "old" is left out. "no app" stays although its version 1.0 is
  // lower than 1.3, because the version counts only for posts that name the configured app.
  const struct {
    const char* appId;
    QStringList kept;
  } cases[] = {
      {"", {"other app", "no app", "old"}},
      {"own-app", {"other app", "no app"}},
  };
  for (const auto& c : cases) {
    SBServiceConfiguration service;
    service.appId = c.appId;
    SBCache secureCache(false);
    // Takes plain pointers to the settings and the cache, so both are declared before it and
    // outlive this handle.
    const auto session = SBSession::start(
        {&settings,
         &secureCache,
         std::make_shared<platform::security::KeychainStore>(QXKUser::defaultKeychain()),
         platform::reactive::Scheduler::main(),
         {}},
        [&](const std::shared_ptr<SBSession>& started) {
          return SBRegistry::defaultRegistryWithSession(
              started, std::make_shared<SBOAuthConfiguration>(QStringLiteral("client-token"), QString()),
              server.url("/api").toString(), service, nullptr);
        });

    // Uses the manager of the session's own registry, since the fixture's was built without the
    // service configuration.
    const auto recorder = run(session->registry()->sonbrixManager()->userAllPosts("u1").next());

    // If no value came, value(0) gives an empty variant and the pointer is null, which the
    // assertion below reports with the row's app id.
    const auto page = recorder.values().value(0).value<std::shared_ptr<SBPagination>>();
    ASSERT_TRUE(page) << c.appId;
    QStringList kept;
    for (const auto& post : page->records<SBMediaPost>()) kept << post->id;
    EXPECT_EQ(kept, c.kept) << c.appId;
  }
}

}  // namespace
