/*
 * Checks the shared application object: the notices it posts when its state changes, the URL
 * schemes it will open and the life of its background tasks. The fixture resets the shared
 * instance before and after each test, so an opener, a scheme list, a state or a task set in one
 * test does not carry over into the next.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/controllers/Application.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace platform::foundation;
using namespace platform::ui;

namespace {
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override { Application::resetShared(); }
  void TearDown() override { Application::resetShared(); }
};
}  // namespace

TEST_F(ApplicationTest, StateChangesPostEveryNoticeOnTheWayInOrder) {
  QStringList notices;
  std::vector<Observation> observations;
  for (const QString& name :
       {Application::didBecomeActiveNotification, Application::willResignActiveNotification,
        Application::didEnterBackgroundNotification, Application::willEnterForegroundNotification}) {
    observations.push_back(NotificationCenter::defaultCenter().addObserver(
        name, nullptr, nullptr, [&](const Notification& n) { notices << n.name; }));
  }
  Application& app = Application::shared();
  // Each of the two calls crosses an inactive stage, so each posts two notices: resigning active
  // then entering the background, and entering the foreground then becoming active.
  app.setApplicationState(Application::State::Background);
  app.setApplicationState(Application::State::Active);
  EXPECT_EQ(notices,
            QStringList({Application::willResignActiveNotification, Application::didEnterBackgroundNotification,
                         Application::willEnterForegroundNotification, Application::didBecomeActiveNotification}));
}

TEST_F(ApplicationTest, OpensOnlyURLsOfKnownSchemes) {
  Application& app = Application::shared();
  std::vector<QUrl> opened;
  app.setURLOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  const QUrl appPage(QStringLiteral("instagram://user?username=maker"));
  EXPECT_TRUE(app.canOpenURL(QUrl(QStringLiteral("https://example.org"))));
  EXPECT_FALSE(app.canOpenURL(appPage));
  // openURL() applies the scheme check itself: even a caller that ignores canOpenURL() does not
  // reach the opener. Once the scheme is listed, the same call goes through.
  app.openURL(appPage);
  EXPECT_TRUE(opened.empty());
  app.setOpenableSchemes({QStringLiteral("instagram")});
  app.openURL(appPage);
  EXPECT_EQ(opened, std::vector<QUrl>{appPage});
}

TEST_F(ApplicationTest, ExpiringBackgroundTimeCallsEachLiveTaskOnce) {
  Application& app = Application::shared();
  int expired = 0;
  // Declared ahead of the call because the handler captures it by reference. The handler runs on
  // expiry, by which time the returned identifier has been stored here.
  Application::BackgroundTaskIdentifier first = 0;
  first = app.beginBackgroundTask([&] {
    ++expired;
    app.endBackgroundTask(first);
  });
  const auto ended = app.beginBackgroundTask([&] { ADD_FAILURE() << "an ended task expired"; });
  app.endBackgroundTask(ended);
  app.expireBackgroundTasks();
  // The handler ended its own task during the first expiry, so the second finds none left and the
  // count stays at 1.
  app.expireBackgroundTasks();
  EXPECT_EQ(expired, 1);
  EXPECT_EQ(app.backgroundTaskCount(), 0u);
}

TEST_F(ApplicationTest, AnApplicationGoneInTheBackgroundLeavesNoExpiryBehind) {
  // Created before the move to the background, so that the allowance is measured in virtual time.
  // Moving one past the allowance would then fire a timer that had outlived its application.
  VirtualTimerClock clock;
  bool expired = false;
  Application::shared().beginBackgroundTask([&] { expired = true; });
  Application::shared().setApplicationState(Application::State::Background);
  Application::resetShared();
  clock.advanceBy(Application::backgroundTimeAllowance + 1);
  EXPECT_FALSE(expired);
}
