/*
 * Tests the Vine session against a local server: signing in and out, what is kept in the cache,
 * reading channels, uploading and posting. `restart` builds a new session over the same cache,
 * which is how a later run of the program is imitated. A post asks for the user, uploads the
 * video, then the thumbnail, and finally creates the post with the keys from both uploads. If the
 * session has expired, the presenter signs in again and the whole post is repeated once. Later
 * tests add the render before a post and the teardown of the shared session.
 */
#include "SonbrixKit/core/foundation/SBCache.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/share/SBAuthenticated.h"
#include "SonbrixKit/upload/SBSquareVideoRenderers.h"
#include "SonbrixKit/vine/SBVineFeature.h"
#include "SonbrixKit/vine/SBVinePost.h"
#include "SonbrixKit/vine/SBVineSession.h"
#include "platform/foundation/ApplicationTeardown.h"
#include "platform/foundation/UserDefaults.h"

#include "tests/SonbrixKit/core/net/ServiceStandIn.h"
#include "tests/support/RunLoop.h"
#include "tests/support/VideoFixtures.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using platform::reactive::Signal;
using testsupport::LocalHttpServer;

namespace {

const QByteArray annaSignedIn =
    R"({"code":"","success":true,"error":"","data":{"username":"anna","edition":"us","userId":4711,)"
    R"("key":"K-anna","avatarUrl":"https://media.vine.test/anna.jpg"}})";

// Signs in again as the sign-in screen would, with what the user types there.
struct TypedSignIn : SBVineSignInPresenter {
  // Weak, so that the presenter does not keep the session alive. The session must still exist when
  // `presentSignIn` is called, because the locked pointer is used without a check.
  std::weak_ptr<SBVineSession> session;
  // Counts the prompts, which is how the tests tell one repeated sign-in from several.
  int shown = 0;
  Signal presentSignIn() override {
    ++shown;
    return session.lock()->loginWithUserName("anna@example.com", "secret");
  }
};

class SBVineSessionTest : public sonbrixtest::ServiceStandInTest {
 protected:
  SBVineSessionTest() { restart(); }

  // A session as a new run of the program makes it, over what is stored.
  void restart() {
    // The cache is left as it is and just the session is replaced, so whatever the new one knows
    // must have come from storage. The new presenter also starts its count at zero.
    session = SBVineSession::create(hosts(), cache);
    signIn = std::make_shared<TypedSignIn>();
    signIn->session = session;
    session->setSignInPresenter(signIn);
  }
  SBVineHosts hosts() const { return {server.url("/api"), server.url("/"), "vine.test"}; }

  // Leaves one request to `/api/users/authenticate` in the server's log, which tests looking at
  // the order of requests have to skip.
  void signInAsAnna() {
    server.serve("/api/users/authenticate", annaSignedIn);
    ASSERT_TRUE(run(session->loginWithUserName("anna@example.com", "secret")).completed());
  }
  // An empty key stands for an upload that the server accepts with status 200 but does not
  // identify. `/api/users/me` is served as well, because a post asks for it before uploading.
  void serveUploads(const QByteArray& videoKey = "v-key", const QByteArray& thumbKey = "t-key") {
    server.serve(
        "/upload/videos/1.4.7.mp4",
        LocalHttpServer::Response{200, "", LocalHttpServer::Length::Announced, 0, {{"X-Upload-Key", videoKey}}});
    server.serve(
        "/upload/thumbs/1.4.7.mp4.jpg",
        LocalHttpServer::Response{200, "", LocalHttpServer::Length::Announced, 0, {{"X-Upload-Key", thumbKey}}});
    server.serve("/api/users/me", "{}");
  }
  // The content is filler, not real media, which is enough because these posts hand the bytes over
  // without rendering them. The file is closed, and so flushed, when `out` goes out of scope on
  // return.
  QUrl file(const QString& name, int bytes) const {
    QFile out(home.path() + "/" + name);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(bytes, 'v'));
    return QUrl::fromLocalFile(out.fileName());
  }
  // Writes both files anew on each call, under the same names; the video is far larger than the
  // thumbnail, so it dominates the data sent.
  Signal post(const QString& description, std::function<void(double)> progress = {}) {
    return session->postVideoURL(file("video.mp4", 300000), file("thumb.jpg", 2000), description, SBVineChannel::none(),
                                 std::move(progress));
  }
  // Matches the path but not the method, so a sign-in and a sign-out on `/api/users/authenticate`
  // are both returned.
  QList<LocalHttpServer::Request> requestsFor(const QString& path) const {
    QList<LocalHttpServer::Request> found;
    for (const auto& request : server.requests()) {
      if (request.path == path) found << request;
    }
    return found;
  }

  // Declared before `session`, so it is built first and destroyed after the session that was
  // created over it.
  SBCache cache{false};
  std::shared_ptr<SBVineSession> session;
  std::shared_ptr<TypedSignIn> signIn;
};

TEST_F(SBVineSessionTest, SignInKeepsTheUserAndSessionKeyButNeverThePassword) {
  server.serve("/api/users/authenticate", annaSignedIn);
  // Name and password hold the characters that have a meaning in a form body. Unescaped, the `&`
  // would start a new field and the `+` would be read as a space; here `%e` must become `%25e`.
  const auto recorder = run(session->loginWithUserName("a&b=c+d%e", "p&ss=w+rd%"));
  ASSERT_TRUE(recorder.completed());

  const auto sent = requestsFor("/api/users/authenticate");
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].body, "username=a%26b%3Dc%2Bd%25e&password=p%26ss%3Dw%2Brd%25");
  EXPECT_EQ(sent[0].header("X-Vine-Client"), "sonbrix/1.0");
  // Null rather than empty: before anyone is signed in there is no session key to send.
  EXPECT_TRUE(sent[0].header("vine-session-id").isNull());
  EXPECT_TRUE(session->sessionIsOpen());
  const auto credential = cache.fetchDataForKey(SBVineSession::credentialKey);
  ASSERT_TRUE(credential);
  EXPECT_FALSE(credential->contains("p&ss=w+rd%")) << "the password stays out of storage";
  EXPECT_TRUE(cache.fetchDataForKey(SBVineSession::userKey));

  const auto face = session->socialNetworkUser();
  ASSERT_TRUE(face);
  EXPECT_EQ(face->socialNetwork, 2);
  EXPECT_EQ(face->userName, "anna");
  // Put together from the web host given in `hosts()` and the numeric `userId` of the sign-in
  // answer.
  EXPECT_EQ(face->userProfileURL, QUrl("https://vine.test/u/4711"));
  // With a session already open, this gives one value straight from the signed-in user; the
  // numeric id 4711 is handed over as text.
  const auto authenticated = run(session->authenticateUser(nullptr));
  ASSERT_EQ(authenticated.values().size(), 1);
  EXPECT_EQ(authenticated.values()[0].value<SBAuthenticated>().id, "4711");
  EXPECT_EQ(authenticated.values()[0].value<SBAuthenticated>().name, "VineV2");

  server.serve("/api/channels/featured", R"({"data":{"records":[]}})");
  run(session->manager()->channels());
  EXPECT_EQ(requestsFor("/api/channels/featured").at(0).header("vine-session-id"), "K-anna");

  restart();
  EXPECT_TRUE(session->sessionIsOpen()) << "a later run is signed in with the stored key";
  EXPECT_EQ(session->manager()->provider()->accessToken(), "K-anna");
}

// The first answer has a key but reports no success, the second reports success but has no key.
// Both conditions are needed, and a refused answer must leave nothing in the cache.
TEST_F(SBVineSessionTest, AnAnswerWithoutSuccessOrKeyIsNoSignIn) {
  const QByteArray refusals[] = {
      R"({"success":false,"error":"That username or password is incorrect.","data":{"key":"K"}})",
      R"({"success":true,"data":{"username":"anna","userId":1}})",
  };
  for (const QByteArray& refusal : refusals) {
    server.serve("/api/users/authenticate", refusal);
    const auto recorder = run(session->loginWithUserName("anna", "secret"));
    ASSERT_TRUE(recorder.error()) << refusal.constData();
    EXPECT_FALSE(session->sessionIsOpen());
    EXPECT_FALSE(cache.fetchDataForKey(SBVineSession::userKey));
    EXPECT_FALSE(cache.fetchDataForKey(SBVineSession::credentialKey));
  }
}

// User and credential are valid as a pair. A user left alone in storage counts as signed out, even
// though the archived answer contains a key, and is removed when the session is created.
TEST_F(SBVineSessionTest, AUserStoredWithoutCredentialIsPurgedAtStart) {
  cache.cache(SBVineUser::unarchive(R"({"success":true,"data":{"key":"K","userId":3}})"), SBVineSession::userKey);
  restart();
  EXPECT_FALSE(session->sessionIsOpen());
  EXPECT_FALSE(cache.fetchDataForKey(SBVineSession::userKey));
}

TEST_F(SBVineSessionTest, ChannelsAreReadInOrderAndAnAnswerWithoutRecordsHasNone) {
  // The second record has neither icon nor colour, and the second answer has no `data` at all. The
  // missing list is read as an empty one, not as an error.
  server.serveInTurn("/api/channels/featured", {LocalHttpServer::Response{200, R"({"code":"","data":{"records":[
                        {"channelId":7,"channel":"Comedy","backgroundColor":"33ccbf",
                         "retinaIconFullUrl":"https://media.vine.test/comedy@2x.png"},
                        {"channelId":12,"channel":"Music"}]}})"},
                                                LocalHttpServer::Response{200, R"({"code":""})"}});
  const auto listed = run(session->manager()->channels());
  ASSERT_EQ(listed.values().size(), 1);
  const auto channels = listed.values()[0].value<std::shared_ptr<SBVineChannels>>();
  ASSERT_EQ(channels->channels.size(), 2);
  EXPECT_EQ(channels->channels[0]->channel, "Comedy");
  EXPECT_EQ(channels->channels[0]->retinaIconFullUrl, QUrl("https://media.vine.test/comedy@2x.png"));
  EXPECT_EQ(channels->channels[1]->channelId, 12);

  const auto empty = run(session->manager()->channels());
  EXPECT_TRUE(empty.values()[0].value<std::shared_ptr<SBVineChannels>>()->channels.isEmpty());
}

TEST_F(SBVineSessionTest, APostUploadsVideoThenThumbnailThenCreatesThePostWithTheirKeys) {
  signInAsAnna();
  serveUploads();
  server.serve("/api/posts", R"({"success":true,"data":{"postId":"p1"}})");
  QList<double> progress;

  // A null description is passed on purpose, to see how it is written into the JSON body.
  const auto recorder = run(post(QString(), [&](double value) { progress << value; }));

  ASSERT_TRUE(recorder.completed()) << recorder.error()->description().toStdString();
  QStringList order;
  for (const auto& request : server.requests()) order << request.path;
  // Skips the sign-in request from `signInAsAnna`. The remaining order is required, because the
  // post can be created only once both upload keys are known.
  EXPECT_EQ(order.mid(1),
            QStringList({"/api/users/me", "/upload/videos/1.4.7.mp4", "/upload/thumbs/1.4.7.mp4.jpg", "/api/posts"}));
  const auto upload = requestsFor("/upload/videos/1.4.7.mp4").at(0);
  EXPECT_EQ(upload.method, "PUT");
  EXPECT_EQ(upload.header("vine-session-id"), "K-anna");
  EXPECT_EQ(upload.header("Content-Type"), "video/mp4");
  const QJsonObject body = QJsonDocument::fromJson(requestsFor("/api/posts").at(0).body).object();
  // The default of -1 tells a missing channel from the 0 that is sent for no channel.
  EXPECT_EQ(body.value("channelId").toInt(-1), 0);
  EXPECT_EQ(body.value("videoUrl").toString(), "v-key");
  EXPECT_EQ(body.value("thumbnailUrl").toString(), "t-key");
  // `toString("null")` gives its default for a missing or null value, so this passes only if an
  // empty string was really sent.
  EXPECT_EQ(body.value("description").toString("null"), "");
  EXPECT_TRUE(body.value("entities").toArray().isEmpty());
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_GE(progress.first(), 0);
  // The uploads fill the progress up to 0.9 and the creation of the post reports nothing more, so
  // a caller must not wait for 1.
  EXPECT_NEAR(progress.last(), 0.9, 1e-9);
  for (qsizetype i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
}

TEST_F(SBVineSessionTest, AnUploadWithoutItsKeyFailsBeforeThePost) {
  signInAsAnna();
  // The thumbnail is answered with status 200 and an empty key. That must count as a failed
  // upload, or a post without its thumbnail would be created.
  serveUploads("v-key", "");
  const auto recorder = run(post("hello"));
  ASSERT_TRUE(recorder.error());
  EXPECT_TRUE(requestsFor("/api/posts").isEmpty());
}

TEST_F(SBVineSessionTest, AnExpiredSessionSignsInAgainAndPostsOnceMore) {
  signInAsAnna();
  serveUploads();
  const LocalHttpServer::Response expired{400,
                                          R"({"code":103,"success":false,"error":"Session expired"})",
                                          LocalHttpServer::Length::Announced,
                                          0,
                                          {{"Content-Type", "application/json"}}};
  // The first attempt uploads, is told that the session expired, signs in through the presenter
  // and starts over. The uploads are repeated too, hence two video requests and two post requests.
  server.serveInTurn("/api/posts", {expired, LocalHttpServer::Response{200, R"({"success":true})"}});
  ASSERT_TRUE(run(post("again")).completed());
  EXPECT_EQ(signIn->shown, 1);
  EXPECT_EQ(requestsFor("/upload/videos/1.4.7.mp4").size(), 2);
  EXPECT_EQ(requestsFor("/api/posts").size(), 2);

  server.serveInTurn("/api/posts", {expired});
  const auto twice = run(post("again"));
  ASSERT_TRUE(twice.error());
  // The count goes from 1 to 2, so this second post prompted once more and then gave up when the
  // repeat was refused as well. The limit holds for each post, not for the session's lifetime.
  EXPECT_EQ(signIn->shown, 2) << "never more than one repeat";
}

TEST_F(SBVineSessionTest, SignOutStopsAPostTellsVineAndForgetsEverything) {
  signInAsAnna();
  serveUploads();
  server.serve("/upload/videos/1.4.7.mp4",
               LocalHttpServer::Response{200, "", LocalHttpServer::Length::Announced, 2, {{"X-Upload-Key", "v"}}});
  server.serve("/api/posts", "{}");
  bool ended = false;
  post("slow").subscribe({{}, [&](const auto&) { ended = true; }, [&] { ended = true; }});
  // Waits until the upload has reached the server, so the sign-out meets a post that is under way.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !requestsFor("/upload/videos/1.4.7.mp4").isEmpty(); }));

  session->logout();

  // Checked without running the loop in between, so the pending post must be ended inside `logout`
  // itself.
  EXPECT_TRUE(ended);
  QByteArray deletedKey;
  // The sign-out request is sent in the background and must still carry the old key, although the
  // session has already forgotten it. A null `deletedKey` means that no DELETE has been seen yet.
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    for (const auto& request : requestsFor("/api/users/authenticate")) {
      if (request.method == "DELETE") deletedKey = request.header("vine-session-id");
    }
    return !deletedKey.isNull();
  }));
  EXPECT_EQ(deletedKey, "K-anna");
  EXPECT_FALSE(session->sessionIsOpen());
  EXPECT_FALSE(cache.fetchDataForKey(SBVineSession::userKey));
  EXPECT_FALSE(cache.fetchDataForKey(SBVineSession::credentialKey));
  EXPECT_TRUE(session->manager()->provider()->accessToken().isEmpty());
  // Gives a post that was wrongly left running some time to show up before its absence is checked.
  testsupport::runLoopFor(0.2);
  EXPECT_TRUE(requestsFor("/api/posts").isEmpty());
}

TEST_F(SBVineSessionTest, WithNobodySignedInPostingFailsAtOnceAndSignOutSendsNothing) {
  const auto refused = run(post("hi"));
  ASSERT_TRUE(refused.error());
  EXPECT_EQ(refused.error()->code, SBSessionError::noActiveSessionCode);
  session->logout();
  testsupport::runLoopFor(0.1);
  // Not even the request for the user is sent: without a session key, both posting and signing out
  // stop before the network.
  EXPECT_TRUE(server.requests().isEmpty());
}

}  // namespace

namespace {

TEST_F(SBVineSessionTest, AFinishedVideoIsRenderedSquareAndPostedWithAThumbnailEvenWhenCopied) {
  signInAsAnna();
  serveUploads();
  // One answer for each case below, in the same order: two posts succeed and the third is refused.
  server.serveInTurn("/api/posts", {{200, R"({"success":true})"}, {200, R"({"success":true})"}, {500, "{}"}});
  struct Case {
    QSize size;
    bool posted;
  };
  // The 720x720 clip is copied by the renderer, which then supplies no thumbnail; 320x180 has to
  // be rendered. The last case repeats that size with a refused post, to check the clean-up after
  // a failure.
  for (const Case& c : {Case{QSize(720, 720), true}, Case{QSize(320, 180), true}, Case{QSize(320, 180), false}}) {
    const QSize size = c.size;
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << (c.posted ? "" : " refused"));
    testsupport::VideoSpec spec;
    spec.size = size;
    const QString source = home.path() + QStringLiteral("/take-%1.mov").arg(size.width());
    testsupport::writeVideoFile(source, spec);
    // The server's log grows across the cases, so the thumbnails are counted relative to the state
    // before this post.
    const qsizetype before = requestsFor("/upload/thumbs/1.4.7.mp4.jpg").size();
    QList<double> progress;

    const auto posted =
        run(SBVinePost::post(session, std::make_shared<SBVineVideoRenderer>(), QUrl::fromLocalFile(source), "duet",
                             SBVineChannel::none(), 1, [&](double value) { progress << value; }));

    const auto thumbnails = requestsFor("/upload/thumbs/1.4.7.mp4.jpg");
    ASSERT_EQ(thumbnails.size(), before + 1);
    const QImage thumbnail = QImage::fromData(thumbnails.last().body, "JPEG");
    // Holds for the copied clip as well, so the post has to make the still itself when the
    // renderer gives none.
    EXPECT_EQ(thumbnail.size(), QSize(720, 720)) << "a still of the square render";
    // Checked before the cases part ways, so the temporary file must be gone after a refused post
    // too.
    EXPECT_FALSE(QFile::exists(SBVinePost::thumbnailPath())) << "the thumbnail lives only while the post runs";
    if (!c.posted) {
      EXPECT_TRUE(posted.error());
      continue;
    }
    ASSERT_TRUE(posted.completed()) << posted.error()->description().toStdString();
    ASSERT_FALSE(progress.isEmpty());
    // The render takes the first 0.5 and the uploads reach 0.9 of the other half: 0.5 + 0.5 x 0.9
    // = 0.95.
    EXPECT_NEAR(progress.last(), 0.95, 1e-9) << "half for the render, then the uploads up to 0.9 of the rest";
  }
}

// Tests both sides of the limit: 140 is the last length accepted and 141 the first refused.
TEST(SBVinePostCaption, HoldsAtMost140Characters) {
  EXPECT_TRUE(SBVinePost::acceptsCaption(QString(140, QLatin1Char('a'))));
  EXPECT_FALSE(SBVinePost::acceptsCaption(QString(141, QLatin1Char('a'))));
}

}  // namespace

// The program's install keeps the shared session in the share dialog as well: both
// let go of it at the program's end, while the application is still there.
TEST_F(SBVineSessionTest, TheInstalledSharedSessionEndsWithTheApplication) {
  // These settings have to be in place before `install`, which is given no session here and builds
  // the shared one from them. They name the same three hosts as `hosts()`.
  auto& settings = platform::foundation::UserDefaults::standard();
  settings.setObject(server.url("/api").toString(), "co.sonbrix.config.vineAPIBaseURL");
  settings.setObject(server.url("/").toString(), "co.sonbrix.config.vineMediaBaseURL");
  settings.setObject("vine.test", "co.sonbrix.config.vineWebHost");
  SBVineFeature::install();
  // Held weakly, so that the test itself does not keep the session alive and expiry shows that the
  // remaining owners have let go.
  const std::weak_ptr<SBVineSession> shared = SBVineSession::sharedInstance();
  ASSERT_FALSE(shared.expired());

  { const platform::foundation::ApplicationTeardown teardown; }

  EXPECT_TRUE(shared.expired());
}
