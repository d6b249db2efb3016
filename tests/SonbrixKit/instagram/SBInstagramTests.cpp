/*
 * Tests the Instagram client by itself, with a scripted web view and a local server in place of
 * the real ones. A sign-in takes the token from the intercepted redirect, fetches the user with it
 * and keeps both in the cache. That cache belongs to the fixture, so restart() can set a new
 * client on what the last one stored. The tests count the pages shown and the requests made to
 * tell a fresh sign-in from a remembered one.
 */
#include "SonbrixKit/core/foundation/SBCache.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/instagram/SBInstagram.h"
#include "SonbrixKit/instagram/SBInstagramFeature.h"
#include "SonbrixKit/share/SBAuthenticated.h"
#include "platform/foundation/ApplicationTeardown.h"
#include "platform/foundation/UserDefaults.h"

#include "tests/SonbrixKit/core/net/ServiceStandIn.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using platform::reactive::Signal;

namespace {

// The path matters as well as the host: a page elsewhere on the same host must not be taken for
// the redirect.
const QUrl redirect("https://vocalyne.test/instagram/done");

// The web view: it visits `pages` in turn and closes at the first one the client intercepts.
struct VisitingWebSignIn : SBInstagramWebSignIn {
  QList<QUrl> pages;
  QList<QUrl> shown;
  // The pages are visited before the signal is returned. An intercepted page gives a signal that
  // completes without a value; when the pages run out it fails as cancelled, so an empty list acts
  // like a screen closed at once.
  Signal present(const QUrl& authorizePage, std::function<bool(const QUrl&)> intercept) override {
    shown << authorizePage;
    for (const QUrl& page : pages) {
      if (intercept(page)) return Signal::empty();
    }
    return Signal::error(SBSessionError::userCanceledAction());
  }
};

class SBInstagramTest : public sonbrixtest::ServiceStandInTest {
 protected:
  SBInstagramTest() { restart(); }
  // Acts like a relaunch of the program: what the old client held in memory is gone and only what
  // it stored is left.
  void restart() {
    client = std::make_shared<SBInstagram>(
        SBInstagramConfiguration{"client 1", redirect, server.url("/v1"), "www.instagram.test"}, cache);
    client->setWebSignIn(web);
  }
  void serveAnna() {
    server.serve("/v1/users/self", R"({"data":{"id":"17","username":"anna","full_name":"Anna A",
                                       "profile_picture":"https://cdn.instagram.test/anna.jpg",
                                       "counts":{"media":3,"follows":4,"followed_by":5}}})");
  }

  SBCache cache{false};
  std::shared_ptr<VisitingWebSignIn> web = std::make_shared<VisitingWebSignIn>();
  std::shared_ptr<SBInstagram> client;
};

TEST_F(SBInstagramTest, TheTokenComesFromTheRedirectsFragmentAndTravelsEncoded) {
  // The first two pages must be let through: one on another host, and one on the right host with
  // the wrong path, whose token would show up in the checks below. From the third, t%2Bk%26n=1
  // decodes to t+k&n=1.
  web->pages = {QUrl("https://www.instagram.test/accounts/login/?next=x"),
                QUrl("https://vocalyne.test/elsewhere#access_token=wrong"),
                QUrl("https://vocalyne.test/instagram/done#access_token=t%2Bk%26n=1")};
  serveAnna();

  const auto signedIn = run(client->authenticateUser(nullptr));

  ASSERT_TRUE(signedIn.completed()) << signedIn.error()->description().toStdString();
  EXPECT_EQ(signedIn.values().at(0).value<SBAuthenticated>().id, "17");
  EXPECT_EQ(signedIn.values().at(0).value<SBAuthenticated>().name, "instagram");
  // Sent bare, the & would end the parameter early, so the full match shows that the client
  // encodes the token again for the request.
  EXPECT_EQ(server.lastParameter("/v1/users/self", "access_token"), "t+k&n=1");
  EXPECT_TRUE(client->sessionIsOpen());
  const QUrlQuery authorize(web->shown.at(0));
  EXPECT_EQ(web->shown.at(0).host(), "www.instagram.test");
  // The space in the client id puts the encoding to the test: fully decoded, the value must come
  // back unchanged.
  EXPECT_EQ(authorize.queryItemValue("client_id", QUrl::FullyDecoded), "client 1");
  EXPECT_EQ(authorize.queryItemValue("redirect_uri", QUrl::FullyDecoded), redirect.toString());
  EXPECT_EQ(authorize.queryItemValue("response_type"), "token");
  // QUrlQuery leaves a plus as it stands, so this compares the literal text of the address.
  EXPECT_EQ(authorize.queryItemValue("scope"), "likes+relationships");

  const auto face = client->socialNetworkUser();
  ASSERT_TRUE(face);
  EXPECT_EQ(face->socialNetwork, 3);
  // The served answer has no such address; it is put together from the configured web host and the
  // username.
  EXPECT_EQ(face->userProfileURL, QUrl("https://www.instagram.test/anna/"));

  restart();
  // Noted instead of assumed, so the check holds however many requests the first sign-in made.
  const int requests = server.requestCount("/v1/users/self");
  EXPECT_TRUE(run(client->authenticateUser(nullptr)).completed());
  EXPECT_EQ(server.requestCount("/v1/users/self"), requests) << "the stored user needs no request";
  EXPECT_EQ(web->shown.size(), 1);
}

// The first round is a redirect with an error in place of a token, the second a screen closed
// without any page. Neither yields a token, so no request for the user may follow in either round.
TEST_F(SBInstagramTest, ARefusalOrAClosedScreenEndsTheSignInAsCancelled) {
  const QList<QList<QUrl>> visits = {{QUrl("https://vocalyne.test/instagram/done?error=access_denied")}, {}};
  for (const auto& pages : visits) {
    web->pages = pages;
    const auto refused = run(client->authenticateUser(nullptr));
    ASSERT_TRUE(refused.error());
    EXPECT_EQ(refused.error()->code, SBSessionError::userCanceledActionCode);
    EXPECT_FALSE(client->sessionIsOpen());
  }
  EXPECT_EQ(server.requestCount("/v1/users/self"), 0);
}

TEST_F(SBInstagramTest, AStaleTokenSignsOutAndSignsInAfreshOnce) {
  // Planted without a sign-in, so the client has a token but no stored user and must ask the
  // service.
  cache.cacheData(QByteArray("stale"), SBInstagram::tokenKey);
  web->pages = {QUrl("https://vocalyne.test/instagram/done#access_token=fresh")};
  // The 400 meets the stale token and the 200 the fresh one, so the sign-in completes only if the
  // client goes back to the web after the refusal.
  server.serveInTurn("/v1/users/self",
                     {testsupport::LocalHttpServer::Response{400, R"({"meta":{"code":400}})"},
                      testsupport::LocalHttpServer::Response{200, R"({"data":{"id":"17","username":"anna"}})"}});

  ASSERT_TRUE(run(client->authenticateUser(nullptr)).completed());
  EXPECT_EQ(web->shown.size(), 1);
  EXPECT_EQ(server.lastParameter("/v1/users/self", "access_token"), "fresh");
}

TEST_F(SBInstagramTest, SignOutForgetsTheUserAndRemovesTheToken) {
  web->pages = {QUrl("https://vocalyne.test/instagram/done#access_token=tok")};
  serveAnna();
  ASSERT_TRUE(run(client->authenticateUser(nullptr)).completed());
  client->logout();
  EXPECT_FALSE(client->sessionIsOpen());
  EXPECT_FALSE(client->socialNetworkUser());
  EXPECT_FALSE(cache.fetchDataForKey(SBInstagram::tokenKey));
  // A new client finds no user either, so the sign-out cleared the stored user and not just the
  // one in memory.
  restart();
  EXPECT_FALSE(client->currentUser());
}

}  // namespace

// The program's install keeps the shared client in the share dialog as well: both
// let go of it at the program's end, while the application is still there.
TEST_F(SBInstagramTest, TheInstalledSharedClientEndsWithTheApplication) {
  // Installing without an argument takes the client's configuration from these defaults, so they
  // are set first.
  auto& settings = platform::foundation::UserDefaults::standard();
  settings.setObject("client 1", "co.sonbrix.config.instagramClientId");
  settings.setObject(redirect.toString(), "co.sonbrix.config.instagramRedirectURI");
  settings.setObject(server.url("/v1").toString(), "co.sonbrix.config.instagramAPIBaseURL");
  SBInstagramFeature::install();
  // Held weakly, since a strong reference here would itself keep the client alive past the
  // teardown.
  const std::weak_ptr<SBInstagram> shared = SBInstagram::sharedInstance();
  // Without this check, a client that was never made would pass the last line too.
  ASSERT_FALSE(shared.expired());

  { const platform::foundation::ApplicationTeardown teardown; }

  EXPECT_TRUE(shared.expired());
}
