/*
 * Drives a session through sign-in, registration, logout, account deletion, push endpoint reports,
 * restarts and token expiry against canned answers. A typical test sets an answer, subscribes
 * through run, which drains the virtual clock, and then compares the recorded requests with the
 * session's state. The token lives in the session, the provider, the registry's configuration and
 * the cache, so tests look at several of these after a change. Expiry is the exception to the
 * virtual clock: it arrives through the real main run loop.
 */
#include "SonbrixKit/core/api/SBSessionCache.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBAccessToken.h"
#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/security/FileKeychainBackend.h"
#include "tests/SonbrixKit/core/session/SessionUnderTest.h"
#include "tests/support/RunLoop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using sonbrixtest::ProviderAnswer;

class SBSessionTest : public sonbrixtest::SessionTest {
 protected:
  // The base constructor has already started a session; dropping whatever that sent lets the
  // request counts below begin at zero.
  SBSessionTest() { provider->clearRequests(); }

  // Built as for a request that carried no user token, so a 401 from here is just a refused
  // password. The same status with userToken signs the user out, which the expiry test relies on.
  static platform::foundation::Error serviceError(int status) {
    return SBError::serverError(std::nullopt, status, SBRequestCredentials::withoutUserToken);
  }
  // Nothing the session logged names a password or a token.
  void expectNoSecretLogged() {
    std::lock_guard lock(log->mutex);
    for (const QString& line : log->lines) {
      // The tokens in these tests start with "tok-" and the password is "pa55-word", so two
      // substrings cover them. A new test has to keep to these patterns for its secrets to be
      // noticed here.
      EXPECT_FALSE(line.contains("pa55-word") || line.contains("tok-")) << line.toStdString();
    }
  }
};

TEST_F(SBSessionTest, SignInTakesTheAnswerInOnTheMainSchedulerAndKeepsItSecurely) {
  provider->answer("POST", "auth/login", ProviderAnswer::json(signInAnswer.toUtf8()));
  // Recorded by hand instead of through run, which would drain the clock before the signed-out
  // state could be checked.
  reactivetest::EventRecorder signedIn;
  signedIn.record(session->loginWithEmail("anna@example.com", "pa55-word"));
  EXPECT_FALSE(session->isLoggedIn()) << "the answer is taken in by the main scheduler only";
  clock->runAll();

  ASSERT_TRUE(signedIn.completed());
  EXPECT_EQ(requestLines(), QStringList{"POST auth/login"});
  EXPECT_TRUE(session->userIsRegisterd());
  EXPECT_EQ(session->user()->userId, "U1");
  EXPECT_EQ(provider->accessToken(), "tok-anna-1");
  EXPECT_EQ(session->registry()->configuration()->token(), "tok-anna-1");
  EXPECT_EQ(SBAccessToken::fetchAccessToken(*cache), "tok-anna-1");

  // Signing in while signed in is refused before anything is sent, so the count stays at the one
  // request of the first sign-in.
  const auto again = run(session->loginWithEmail("anna@example.com", "pa55-word"));
  ASSERT_TRUE(again.error());
  EXPECT_EQ(again.error()->code, SBSessionError::actionNotPossibleCode);
  EXPECT_EQ(provider->requestCount(), 1);
  expectNoSecretLogged();
}

TEST_F(SBSessionTest, RefusedSignInsSendNothingOrLeaveTheSessionSignedOut) {
  // An address without "@" is turned down locally, which is why no answer is set up for it.
  const auto notAnEmail = run(session->loginWithEmail("anna.example.com", "pa55-word"));
  ASSERT_TRUE(notAnEmail.error());
  EXPECT_EQ(notAnEmail.error()->code, SBSessionError::notAnEmailCode);
  EXPECT_EQ(provider->requestCount(), 0);

  provider->answer("POST", "auth/login", ProviderAnswer::error(serviceError(401)));
  const auto wrongPassword = run(session->loginWithEmail("anna@example.com", "pa55-word"));
  ASSERT_TRUE(wrongPassword.error());
  EXPECT_EQ(wrongPassword.error()->code, SBError::unauthorizedCode);
  EXPECT_FALSE(session->isLoggedIn());
  expectNoSecretLogged();
}

TEST_F(SBSessionTest, RegistrationWithANameSignsInThroughAConflictingPatchToo) {
  // The profile comes back without a username, so the name checked below can only come from the
  // PATCH answer or, after the 409, from the name that was asked for.
  const QByteArray registered = R"({"accessToken":"tok-bo-1","profile":{"profileID":"U2","email":"bo@example.com"}})";
  struct Case {
    const char* name;
    ProviderAnswer patchAnswer;
    QString expectedName;
  };
  const std::vector<Case> cases = {
      {"patched", ProviderAnswer::json(R"({"profileID":"U2","email":"bo@example.com","username":"bo"})"), "bo"},
      {"conflict", ProviderAnswer::error(serviceError(409)), "bo"},
  };
  for (const Case& c : cases) {
    // Both cases share one session. The sign-in of the case before has to end and its requests
    // have to go, or the second request list would also hold the first case's two lines.
    session->endActiveSession();
    provider->clearRequests();
    provider->answer("POST", "auth/register", ProviderAnswer::json(registered));
    provider->answer("PATCH", "profiles/U2", c.patchAnswer);
    const auto done = run(session->registerWithEmail("bo@example.com", "pa55-word", "bo", QDate(2001, 2, 3)));

    EXPECT_TRUE(done.completed()) << c.name;
    EXPECT_EQ(requestLines(), (QStringList{"POST auth/register", "PATCH profiles/U2"})) << c.name;
    // A request without a body gives an empty map here, so the checks below fail with the case's
    // name instead of throwing.
    const QVariantMap patch = provider->lastRequest().body.value_or(QVariantMap());
    EXPECT_EQ(patch.value("username"), "bo") << c.name;
    EXPECT_EQ(patch.value("dateOfBirth"), "2001-02-03") << c.name;
    EXPECT_TRUE(session->isLoggedIn()) << c.name;
    EXPECT_EQ(session->user()->username, c.expectedName) << c.name;
    EXPECT_EQ(session->accessToken(), "tok-bo-1") << c.name;
  }
  expectNoSecretLogged();
}

TEST_F(SBSessionTest, AnAnonymousAccountOnlyStartsWhileSignedOut) {
  provider->answer(
      "POST", "auth/create-anonymous-account",
      ProviderAnswer::json(R"({"accessToken":"tok-anon","profile":{"profileID":"A1","isAnonymous":true}})"));
  EXPECT_TRUE(run(session->registerAnonymously()).completed());
  EXPECT_TRUE(session->isLoggedIn());
  // An anonymous account counts as logged in but not as registered; code that needs an email
  // account has to ask for the latter.
  EXPECT_FALSE(session->userIsRegisterd());

  const auto second = run(session->registerAnonymously());
  ASSERT_TRUE(second.error());
  EXPECT_EQ(second.error()->code, SBSessionError::actionNotPossibleCode);
  EXPECT_EQ(requestLines(), QStringList{"POST auth/create-anonymous-account"});
}

TEST_F(SBSessionTest, LogoutWithoutATokenSendsNothingAndStillSignsOut) {
  // setUser stores a user but no token, which gives the state this test needs: somebody to sign
  // out, and no token to tell the service about.
  auto stored = std::make_shared<QXKUser>();
  stored->userId = "U1";
  session->setUser(stored);
  // Finishes what setUser scheduled before the requests are cleared, so that the zero below speaks
  // for the logout alone.
  clock->runAll();
  ASSERT_TRUE(session->user());
  provider->clearRequests();

  session->logout();
  clock->runAll();
  EXPECT_EQ(provider->requestCount(), 0);
  EXPECT_FALSE(session->user());
  // Reads through a keychain store of its own, so this looks at what is stored and not at the
  // session's memory. A user left there would come back at the next launch.
  EXPECT_FALSE(
      QXKUser::restore(*cache, *std::make_shared<platform::security::KeychainStore>(QXKUser::defaultKeychain())));
}

TEST_F(SBSessionTest, LogoutTellsTheServiceTheTokenItEnds) {
  signIn();
  provider->answer("DELETE", "auth/logout", ProviderAnswer::json("{}"));
  session->logout();
  clock->runAll();
  EXPECT_EQ(provider->lastRequest().path, "auth/logout");
  // The request has to carry the ended token even though, once the clock is drained, neither the
  // cache nor the provider holds it any more.
  EXPECT_EQ(provider->lastRequest().header("X-Sonbrix-Token"), "tok-anna-1");
  EXPECT_FALSE(session->isLoggedIn());
  EXPECT_TRUE(SBAccessToken::fetchAccessToken(*cache).isNull());
  EXPECT_TRUE(provider->accessToken().isEmpty());
}

TEST_F(SBSessionTest, ARefusedCloseKeepsTheUserAndAnAcceptedOneSignsOut) {
  signIn();
  // Only a successful deletion signs out. After the 500, U1 is still signed in, so the same call
  // can be made again.
  provider->answer("DELETE", "profiles/U1", ProviderAnswer::error(serviceError(500)));
  EXPECT_TRUE(run(session->deleteUserAccount()).error());
  EXPECT_TRUE(session->isLoggedIn());

  provider->answer("DELETE", "profiles/U1", ProviderAnswer::json("{}"));
  EXPECT_TRUE(run(session->deleteUserAccount()).completed());
  EXPECT_FALSE(session->isLoggedIn());
}

TEST_F(SBSessionTest, TheSameEndpointReportedTwiceSendsOnePatch) {
  signIn();
  provider->clearRequests();
  provider->answer("PATCH", "profiles/U1", ProviderAnswer::json(R"({"profileID":"U1","snsEndpoint":"ep-1"})"));
  // Both reports come before the clock runs, so no answer has yet put "ep-1" on the user when the
  // second arrives; it still must not cause a second PATCH.
  settings->setPushToken("ep-1");
  settings->setPushToken("ep-1");
  clock->runAll();

  ASSERT_EQ(requestLines(), QStringList{"PATCH profiles/U1"});
  EXPECT_EQ(provider->lastRequest().body.value_or(QVariantMap()).value("snsEndpoint"), "ep-1");
  EXPECT_EQ(session->user()->pushToken, "ep-1");
}

TEST_F(SBSessionTest, ARestartRestoresTheUserAndTokenAndKeepsTheReportedEndpoint) {
  // Reported before anyone is signed in, so the endpoint has to wait and reach the user at
  // sign-in.
  settings->setPushToken("ep-1");
  signIn();
  // Started without an endpoint, so "ep-1" is reported again only once the stored user is back.
  // The missing PATCH then shows that the stored user already carried it.
  restart();
  provider->clearRequests();
  settings->setPushToken("ep-1");
  clock->runAll();

  ASSERT_TRUE(session->isLoggedIn());
  EXPECT_EQ(session->user()->userId, "U1");
  EXPECT_EQ(session->accessToken(), "tok-anna-1");
  EXPECT_EQ(provider->accessToken(), "tok-anna-1");
  EXPECT_EQ(session->user()->pushToken, "ep-1");
  EXPECT_FALSE(requestLines().contains("PATCH profiles/U1")) << "the profile already carries the endpoint";
}

TEST_F(SBSessionTest, ARestartWritesTheStoredUserBackOnlyForANewEndpoint) {
  settings->setPushToken("ep-1");
  signIn();
  const QDir keychain(platform::security::FileKeychainBackend::folder());
  // Any write since the sign-in gives a file a time far from this one. The comparison below is
  // exact, so the file system has to keep modification times to the millisecond.
  const QDateTime longAgo = QDateTime::currentDateTimeUtc().addDays(-30).addMSecs(-123);
  // With no stored files the check for rewritten ones would pass without proving anything.
  ASSERT_FALSE(keychain.entryList(QDir::Files).isEmpty());
  for (const QString& name : keychain.entryList(QDir::Files)) {
    QFile file(keychain.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(longAgo, QFileDevice::FileModificationTime));
  }
  // Names the files whose time is no longer the one set above. Nothing resets the times in
  // between, so a file once rewritten stays in the list.
  const auto rewritten = [&] {
    QStringList names;
    for (const QFileInfo& file : keychain.entryInfoList(QDir::Files)) {
      if (file.lastModified() != longAgo) names << file.fileName();
    }
    return names;
  };

  restart("ep-1");
  ASSERT_EQ(session->user()->userId, "U1");
  EXPECT_TRUE(rewritten().isEmpty()) << "the user read at start-up was written back unchanged";

  // The stored user carries "ep-1", so this endpoint changes it and it has to be written.
  restart("ep-2");
  EXPECT_FALSE(rewritten().isEmpty());
  // No endpoint is given this time, so the "ep-2" found below can only come from storage.
  restart();
  EXPECT_EQ(session->user()->pushToken, "ep-2");
}

TEST_F(SBSessionTest, AnExpiredTokenSignsTheUserOutOnTheMainThread) {
  signIn();
  auto worker = platform::foundation::DispatchQueue::serial("test.http-callbacks");
  // Making the error is itself the trigger: a 401 on a request with the user's token announces the
  // expiry, and the returned value is not needed. The block runs on the worker queue, as an HTTP
  // callback would, while the sign-out is left to the main run loop.
  worker->sync([] { SBError::serverError(std::nullopt, 401, SBRequestCredentials::userToken); });
  // Draining the virtual clock would not be enough here, since the sign-out is handed to the real
  // main thread.
  EXPECT_TRUE(testsupport::runLoopUntil([this] { return !session->user(); }));
  EXPECT_TRUE(SBAccessToken::fetchAccessToken(*cache).isNull());
}

TEST_F(SBSessionTest, ProfileUpdatesOfAnAnonymousUserAreRefusedAtOnce) {
  std::optional<platform::foundation::Error> refusal;
  // Nobody is signed in. The call returns false and has already run the callback by then, as the
  // clock is not run before the refusal is read.
  EXPECT_FALSE(session->updateUsernameAndBio("x", "y", [&](const QVariant&, const auto& error) { refusal = error; }));
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->code, SBSessionError::actionNotPossibleCode);
  EXPECT_EQ(provider->requestCount(), 0);
}

TEST_F(SBSessionTest, AVideoToRenderIsRefusedWithoutARequestWhileNoRendererIsInstalled) {
  signIn();
  provider->clearRequests();
  // With skipping off the video has to be rendered first. Being signed in rules out a refusal for
  // want of a user, so the code below names the renderer as the reason.
  settings->setSkipRendering(false);
  const auto refused = run(session->upload(std::make_shared<SBVideoContent>(*settings), {}));
  ASSERT_TRUE(refused.error());
  EXPECT_EQ(refused.error()->code, SBSessionError::methodNotImplementedCode);
  EXPECT_EQ(provider->requestCount(), 0);
}

}  // namespace
