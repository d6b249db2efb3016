/*
 * Checks how links, pushes and session results reach the host application. The session receives an
 * address or a payload, and a RecordingSessionDelegate notes the callbacks in order; for links of
 * the app scheme they are read after clock->runAll(), for pushes right after the call. Whether a
 * push gets to the host also depends on the SBDevice background flag, which all tests share. The
 * last test uses no session and asks SBSessionResult directly for a studio screen.
 */
#include "SonbrixKit/core/api/SBSessionCache.h"
#include "SonbrixKit/core/foundation/SBDevice.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/session/SBActivityPushModel.h"
#include "SonbrixKit/core/session/SBAppLink.h"
#include "SonbrixKit/core/session/SBMusicTagRequest.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSessionResult.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/ViewController.h"
#include "tests/SonbrixKit/core/session/RecordingSessionDelegate.h"
#include "tests/SonbrixKit/core/session/SessionUnderTest.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class SBSessionLinksTest : public sonbrixtest::SessionTest {
 protected:
  // The background flag is static and outlives the test. Resetting it here, and not at the end of
  // a test body, also covers a test that an ASSERT leaves early; otherwise later tests would start
  // as backgrounded.
  ~SBSessionLinksTest() override { SBDevice::setIsBackgrounded(false); }

  std::shared_ptr<RecordingSessionDelegate> host = std::make_shared<RecordingSessionDelegate>();
};

TEST_F(SBSessionLinksTest, LinksOfTheAppReachTheHostAsAFinishedFlow) {
  // The order matters: the flow is reported as finished before the post is opened. The actions
  // make, import and the unknown dance finish the flow as well, but lead to no call about a post.
  const std::vector<std::pair<const char*, QStringList>> cases = {
      {"vocalynesb://open?id=P1", {"finished", "open:P1"}},
      {"vocalynesb://collaborate?id=P2", {"finished", "collaborate:P2"}},
      {"vocalynesb://collaborate?ref=x&id=5", {"finished", "collaborate:5"}},
      {"vocalynesb://media?id=7", {"finished", "open:7"}},
      {"vocalynesb://open?postId=P8", {"finished", "open:P8"}},
      {"vocalynesb://make", {"finished"}},
      {"vocalynesb://import?id=P4", {"finished"}},
      {"vocalynesb://dance?id=P3", {"finished"}},
  };
  for (const auto& [url, calls] : cases) {
    // One host serves all rows, so the calls of the previous row must go before the next
    // comparison.
    host->calls.clear();
    EXPECT_TRUE(session->openURL(QUrl(url), host)) << url;
    // Lets queued work run before the calls are compared, so that callbacks made later than
    // openURL itself are counted too.
    clock->runAll();
    EXPECT_EQ(host->calls, calls) << url;
  }
}

TEST_F(SBSessionLinksTest, ForeignAndIncompleteLinksAreRefusedWithAWarning) {
  for (const char* url :
       {"otherapp://open?id=P1&access_token=tok-other", "vocalynesb://open", "vocalynesb://open?id=..%2Fprofiles"}) {
    EXPECT_FALSE(session->openURL(QUrl(url), host)) << url;
  }
  // Without this run an empty list would prove little, as a wrongly queued callback might still be
  // waiting.
  clock->runAll();
  EXPECT_TRUE(host->calls.isEmpty());
  // The lines are read under the log's own mutex. The lock lasts to the end of the test, so
  // anything that writes to the log has to be called above it.
  std::lock_guard lock(log->mutex);
  // The warning names only the scheme and the action: the bracket follows directly after "open",
  // where the query would otherwise begin. This keeps the access token of the refused link out of
  // the log, as the last check confirms.
  EXPECT_TRUE(log->lines.filter("WARN [SB]: OpenURL can't handle: otherapp://open [").size() == 1)
      << log->lines.join("\n").toStdString();
  EXPECT_TRUE(log->lines.filter("tok-other").isEmpty());
}

TEST_F(SBSessionLinksTest, UniversalLinksOpenAPostOnlyInTheirOneShape) {
  EXPECT_TRUE(session->openUniversalLink(QUrl("https://www.sonbrix.example/anna/p/P9"), host));
  EXPECT_FALSE(session->openUniversalLink(QUrl("https://www.sonbrix.example/anna/p/P9/x"), host));
  EXPECT_FALSE(session->openUniversalLink(QUrl("https://www.sonbrix.example/anna/q/P9"), host));
  // The address has the right shape, so the refusal comes from this host, a plain
  // SBSessionDelegate that does not act on the call.
  EXPECT_FALSE(
      session->openUniversalLink(QUrl("https://www.sonbrix.example/anna/p/P9"), std::make_shared<SBSessionDelegate>()));
  EXPECT_EQ(host->calls, QStringList{"open:P9"});
}

TEST_F(SBSessionLinksTest, OnlyAPushTheUserOpenedReachesTheHost) {
  int posted = 0;
  // The observer counts through a reference to a local variable, so it must not be called after
  // this test has ended.
  const auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBActivityPushModel::activityPushNotification, nullptr, nullptr, [&](const auto&) { ++posted; });
  const QVariantMap push = {{"action", "request_collaboration"}, {"userId", "U7"}};

  // In the foreground the push is accepted and announced by a notification, but it is neither
  // passed to the host nor kept in the session cache.
  EXPECT_TRUE(session->openPush(push, host));
  EXPECT_TRUE(host->calls.isEmpty());
  EXPECT_FALSE(session->registry()->sessionCache()->getItemForKey(SBSessionCache::pushKey).isValid());

  // The background flag is what marks a push as opened by the user. The same payload now reaches
  // the host and is stored under pushKey.
  SBDevice::setIsBackgrounded(true);
  EXPECT_TRUE(session->openPush(push, host));
  EXPECT_EQ(host->calls, QStringList{"activities:2"});
  EXPECT_TRUE(session->registry()->sessionCache()->getItemForKey(SBSessionCache::pushKey).isValid());

  // A payload that is not understood is refused without a notification, so the count stays at 2,
  // one for each accepted push above.
  EXPECT_FALSE(session->openPush({{"action", "open"}, {"postId", "../feed"}}, host));
  EXPECT_EQ(posted, 2);
}

// Payloads as they arrive: JSON, and whole numbers as doubles (as some readers hand
// them over). A number names a post only when it is one exactly.
TEST_F(SBSessionLinksTest, APushNamesItsPostByTextOrWholeNumber) {
  const auto json = [](const char* text) { return QJsonDocument::fromJson(text).object().toVariantMap(); };
  // Puts a double straight into the map. JSON text has no form for NaN or infinity, so those rows
  // can be built only this way.
  const auto videoId = [](double number) { return QVariantMap{{"action", "open"}, {"videoId", number}}; };
  // 9007199254740993 is 2^53 + 1 and must keep its last digit, so a JSON integer may not pass
  // through a double. The double 1e16 is refused because beyond 2^53 a double no longer stands for
  // one whole number only. 18446744073709551616 is 2^64, too large for a 64-bit integer. In the
  // row with postId -1 the unusable number is passed over and videoId 7 is taken.
  const std::vector<std::pair<QVariantMap, QString>> cases = {
      {json(R"({"action":"open","videoId":42})"), "open:42"},
      {json(R"({"action":"open","postId":42.0})"), "open:42"},
      {json(R"({"action":"open","videoId":"42"})"), "open:42"},
      {json(R"({"action":"open","videoId":9007199254740993})"), "open:9007199254740993"},
      {json(R"({"action":"open","postId":-1,"videoId":7})"), "open:7"},
      {json(R"({"action":"open","videoId":1e30})"), ""},
      {json(R"({"action":"open","videoId":-1})"), ""},
      {json(R"({"action":"open","videoId":42.5})"), ""},
      {json(R"({"action":"open","videoId":18446744073709551616})"), ""},
      {json(R"({"action":"open","videoId":true})"), ""},
      {json(R"({"action":42,"videoId":42})"), ""},
      {videoId(42.0), "open:42"},
      {videoId(0.0), "open:0"},
      {videoId(-3.0), ""},
      {videoId(1e16), ""},
      {videoId(qQNaN()), ""},
      {videoId(qInf()), ""},
  };
  SBDevice::setIsBackgrounded(true);
  for (const auto& [payload, call] : cases) {
    host->calls.clear();
    const QString shown = QJsonDocument(QJsonObject::fromVariantMap(payload)).toJson(QJsonDocument::Compact);
    // An empty expected call stands for a refusal: openPush must return false and the host must
    // hear nothing.
    EXPECT_EQ(session->openPush(payload, host), !call.isEmpty()) << shown.toStdString();
    EXPECT_EQ(host->calls, call.isEmpty() ? QStringList() : QStringList{call}) << shown.toStdString();
  }
}

TEST_F(SBSessionLinksTest, AnInvalidPostIdFailsTheStudioContentWithoutARequest) {
  // Forgets requests made while the session was set up, so that the count of 0 below speaks for
  // this call alone.
  provider->clearRequests();
  std::optional<platform::foundation::Error> failure;
  // The clock is not run afterwards, so the completion has to report the error before this call
  // returns.
  session->contentForMediaPostId("../profiles/U1", [&](const QVariant&, const auto& error) { failure = error; });
  EXPECT_TRUE(failure);
  EXPECT_EQ(provider->requestCount(), 0);
}

// The host's studio screens, each a screen of its own kind, noting the post asked for.
struct StudioHost : SBSessionDelegate {
  Screen createSonbrixMakeViewControllerForId(const QString& postId) override { return screen("make:" + postId); }
  Screen createSonbrixCollaborateViewControllerForId(const QString& postId) override {
    return screen("collaborate:" + postId);
  }
  Screen displayMusicTagControllerWithCompletion(MusicTagCompletion) override { return screen("music"); }
  // Noting the purpose as well as returning a screen lets the test tell a missing screen from one
  // of the wrong kind.
  Screen screen(const QString& purpose) {
    asked << purpose;
    return std::make_shared<platform::ui::ViewController>();
  }
  QStringList asked;
};

struct TagRequest : SBMusicTagRequest {
  SBSessionDelegate::MusicTagCompletion completedTag() const override {
    return [](const QVariant&) {};
  }
};

TEST(SBSessionResultTest, TheSocialRootGetsTheStudioScreenEachResultAsksFor) {
  const auto link = [](SBAppLink::Type type, const QString& postId) {
    // QVariant keeps the exact type, and a shared pointer to a const link is a different type from
    // one to a mutable link. The tag request below is likewise stored as a pointer to its base
    // class, not to TagRequest.
    return QVariant::fromValue(std::make_shared<const SBAppLink>(type, postId, QUrl("vocalynesb://x")));
  };
  // A cancellation by the user asks for the make screen without a post, hence "make:" with nothing
  // after it, while the other error asks for no screen.
  const std::vector<std::pair<QVariant, QString>> cases = {
      {link(SBAppLink::make, "P1"), "make:P1"},
      {link(SBAppLink::collaborate, "P2"), "collaborate:P2"},
      {link(SBAppLink::importPost, "P3"), ""},  // this host makes no import screen
      {link(SBAppLink::open, "P4"), ""},
      {QVariant::fromValue(std::shared_ptr<SBMusicTagRequest>(std::make_shared<TagRequest>())), "music"},
      {QVariant::fromValue(SBSessionError::userCanceledAction()), "make:"},
      {QVariant::fromValue(SBSessionError::actionNotPossible()), ""},
  };
  for (const auto& [result, purpose] : cases) {
    StudioHost host;
    const auto screen = SBSessionResult(result).delegateAsMainApplication(&host);
    EXPECT_EQ(screen != nullptr, !purpose.isEmpty()) << purpose.toStdString();
    EXPECT_EQ(host.asked.join(","), purpose);
  }
  // The same link gave a screen in the first row, so the null result here is due to the missing
  // host alone.
  EXPECT_FALSE(SBSessionResult(link(SBAppLink::make, "P1")).delegateAsMainApplication(nullptr));
}

}  // namespace
