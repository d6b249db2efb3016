// The Activity tab's screen in a window, its lists answered by the recording provider.
#include "SonbrixKit/activity/SBActivitiyViewController.h"
#include "SonbrixKit/activity/SBActivityCell.h"
#include "SonbrixKit/activity/SBActivityFeature.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/Label.h"
#include "tests/SonbrixKit/feed/FeedTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

class SBActivityScreenTest : public FeedTest {
 protected:
  // Signed in as the service's own user, whose address the tab needs to show its lists.
  void signInWithAddress() {
    signIn("me");
    auto user = std::make_shared<QXKUser>(*session->user());
    user->email = QStringLiteral("me@example.com");
    session->setUser(user);
  }
};

// An entry's age follows the clock: while the tab shows, and when it shows again
// after another screen was over it.
TEST_F(SBActivityScreenTest, AnEntrysAgeFollowsTheClock) {
  platform::foundation::VirtualTimerClock timers;
  signInWithAddress();
  const QJsonObject like{
      {"type", "like"},
      {"userId", "u2"},
      {"userName", "bea"},
      {"posts", QJsonArray{QJsonObject{{"postId", "p1"}}}},
      {"createDate", SBCoreKitConstants::dateFormatter().format(platform::foundation::mainLoopDateTime().toUTC())}};
  provider->answer("GET", "notifications/following",
                   ProviderAnswer::json(QJsonDocument(QJsonObject{{"data", QJsonArray{like}}}).toJson()));
  const auto screen = SBActivityFeature::makeScreen(sessionModel, manager);
  root->pushViewController(screen, false);
  settle();
  const auto ageShown = [&] {
    window->layoutIfNeeded();
    auto* row = dynamic_cast<SBActivityCell*>(screen->tableAt(0).cellForRow({0, 0}));
    if (!row) return std::string("no row");
    return (row->activityMessageLabel().text().section(QLatin1Char(' '), -1) + " / " +
            row->activityMessageLabel().accessibilityLabel().section(QLatin1Char(','), -1))
        .toStdString();
  };
  const auto wait = [&](double seconds) {
    timers.advanceBy(seconds);
    settle();
  };
  EXPECT_EQ(ageShown(), "0s / Just now");
  wait(90);
  EXPECT_EQ(ageShown(), "1m / A minute ago") << "while the tab shows";

  root->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
  settle();
  wait(6 * 60);
  root->popViewController(false);
  settle();
  EXPECT_EQ(ageShown(), "7m / 7 minutes ago") << "back on the tab six minutes later";
}

}  // namespace
}  // namespace sonbrixtest
