#include "tests/SonbrixKit/share/ShareStandIn.h"

#include "SonbrixKit/core/net/SBOAuthConfiguration.h"
#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/reactive/Scheduler.h"
#include "platform/security/KeychainStore.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace sonbrixtest {

ShareStandInTest::ShareStandInTest() {
  settings = std::make_unique<SBSettings>(platform::foundation::UserDefaults::standard());
  settings->setSkipRendering(true);
  settings->setSupportsCollaboration(true);
  secureCache = std::make_unique<SBCache>(false);
  // The environment holds plain pointers to the settings and the cache, so both must outlive the
  // session.
  SBSession::Environment environment{settings.get(),
                                     secureCache.get(),
                                     std::make_shared<platform::security::KeychainStore>(QXKUser::defaultKeychain()),
                                     platform::reactive::Scheduler::main(),
                                     {}};
  const QString api = server.url("/api").toString();
  session = SBSession::start(environment, [api](const std::shared_ptr<SBSession>& session) {
    return SBRegistry::defaultRegistryWithSession(
        session, std::make_shared<SBOAuthConfiguration>(QStringLiteral("client-token"), QString()), api,
        SBServiceConfiguration{}, nullptr);
  });
  sessionModel = SBSessionModel::create(session->registry());
  server.serve("/api/categories", R"({"data":[{"id":5,"name":"Covers","tag":"sing it again"},)"
                                  R"({"id":6,"name":"Staff","tag":"staff picks","allow":false},)"
                                  R"({"id":8,"name":"Vocalyne","tag":"made with vocalyne"}]})");
}

ShareStandInTest::~ShareStandInTest() {
  sessionModel.reset();
  session.reset();
}

void ShareStandInTest::signIn(bool anonymous) {
  const QJsonObject profile{{"profileID", "u1"}, {"username", "anna"}, {"isAnonymous", anonymous}};
  const QJsonObject answer{{"accessToken", "tok-1"}, {"profile", profile}};
  const QByteArray body = QJsonDocument(answer).toJson();
  // Both ways of signing in get the same body; its isAnonymous flag is what tells them apart.
  server.serve("/api/auth/login", body);
  server.serve("/api/auth/create-anonymous-account", body);
  const auto signedIn =
      run(anonymous ? session->registerAnonymously() : session->loginWithEmail("anna@example.com", "pa55-word"));
  // A failed ASSERT here returns from signIn() only; the calling test carries on with its failure
  // recorded.
  ASSERT_TRUE(signedIn.completed()) << signedIn.error()->description().toStdString();
  ASSERT_EQ(session->userIsRegisterd(), !anonymous);
}

void ShareStandInTest::servePostCreation() {
  storage.serve("/bucket/v77.jpg", {200, ""});
  storage.serve("/bucket/v77.mp4", {200, ""});
  serveCreation();
  server.serve("/api/videos/v77", "{}");
}

std::shared_ptr<SBVideoContent> ShareStandInTest::videoContent() {
  auto content = std::make_shared<SBVideoContent>(*settings);
  content->videoUrl = patternFile("video.mp4", 4000);
  content->videoContentType = "video/mp4";
  content->thumbnailUrl = patternFile("thumbnail.jpg", 1000);
  content->thumbnailContentType = "image/jpeg";
  return content;
}

QVariantMap ShareStandInTest::postCreationBody() const {
  // Takes the first POST to the profile's path, skipping requests that use the same path with
  // another method.
  for (const auto& request : server.requests()) {
    if (request.method == "POST" && request.path == "/api/profiles/u1") {
      return QJsonDocument::fromJson(request.body).object().toVariantMap();
    }
  }
  return {};
}

}  // namespace sonbrixtest
