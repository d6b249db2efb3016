#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/root/SBSonbrixTabs.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/Window.h"
#include "tests/app/ProgramStandInTest.h"
#include "tests/support/EncodedPictures.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/RunLoop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using testsupport::LocalHttpServer;

constexpr int postCount = 200;
constexpr int answersPerConnection = 4;

// The Feed tab of a signed-out user over the stand-in's featured posts, each with an
// avatar and a poster of its own from an HTTPS picture host that keeps a connection
// for a few answers and then closes it. There are more pictures than the picture
// cache holds, so each pass down the feed fetches them again: every one of them, as
// the passes glance at each screen until its pictures are asked for.
class SBAppFeedScrollingTest : public standintest::ProgramStandInTest {
 protected:
  SBAppFeedScrollingTest() {
    standIn.identity().trustAuthority();
    QJsonArray posts;
    for (int post = 0; post < postCount; ++post) posts.append(record(post));
    // One long page, as it is given.
    standIn.server().serve(QStringLiteral("/v1/posts/featured"),
                           QJsonDocument(QJsonObject{{"data", posts}}).toJson(QJsonDocument::Compact));
    const auto tabs = SBSonbrixTabs::make(SBSessionModel::create(SBSession::sharedInstance()->registry()));
    feedTab = std::dynamic_pointer_cast<platform::ui::NavigationController>(tabs.controllers.front());
    window->setRootViewController(feedTab);
    window->makeKeyAndVisible();
  }
  ~SBAppFeedScrollingTest() override { window->setRootViewController(nullptr); }

  QJsonObject record(int post) {
    const QString id = QString::number(post);
    const QColor colour = QColor::fromHsv(post * 360 / postCount, 200, 220);
    pictures.serve(avatarPath(post), testsupport::encodedPicture({96, 96}, "PNG", colour));
    pictures.serve(posterPath(post), testsupport::encodedPicture({96, 96}, "PNG", colour.darker()));
    return QJsonObject{{"videoID", "f" + id},
                       {"profileID", "u" + id},
                       {"username", "singer" + id},
                       {"profileImageUrl", pictures.url(avatarPath(post)).toString()},
                       {"thumbnailUrl", pictures.url(posterPath(post)).toString()},
                       {"description", "Take " + id},
                       {"postType", "VIDEO"},
                       {"featured", true},
                       {"aspectRatio", "1:1"},
                       {"createdTime", "2026-11-02T18:00:00.000+0000"}};
  }

  static QString avatarPath(int post) { return QStringLiteral("/avatars/%1.png").arg(post); }
  static QString posterPath(int post) { return QStringLiteral("/posters/%1.png").arg(post); }

  SBFeedViewController& screen() const {
    return dynamic_cast<SBFeedViewController&>(*feedTab->viewControllers().front());
  }
  // The pictures asked for since the last count, and how many of them came over a
  // connection that had carried one before.
  struct PictureRequests {
    int all = 0;
    int overKeptConnections = 0;
  };
  PictureRequests countPictureRequests() {
    PictureRequests count;
    QSet<int> connections;
    for (const auto& request : pictures.requests()) {
      ++count.all;
      if (connections.contains(request.clientPort)) ++count.overKeptConnections;
      connections.insert(request.clientPort);
    }
    pictures.forgetRequests();
    return count;
  }

  // Runs `gesture` from the main loop, as a person's scrolls arrive: what it lets go
  // with deleteLater is then freed on the loop's next turn, as it is in the program.
  void fromTheMainLoop(const std::function<void()>& gesture) {
    bool done = false;
    QTimer::singleShot(0, [&] {
      gesture();
      window->layoutIfNeeded();
      done = true;
    });
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return done; }));
  }

  // Whether the avatar and the poster of every post on screen were asked for since
  // the requests were last counted.
  bool picturesOnScreenAsked() {
    QSet<QString> asked;
    for (const auto& request : pictures.requests()) asked.insert(request.path);
    const auto rows = screen().tableView().indexPathsForVisibleRows();
    return std::ranges::all_of(rows, [&](const auto& row) {
      return asked.contains(avatarPath(row.row)) && asked.contains(posterPath(row.row));
    });
  }

  // From the top to the last post a screen at a time, with a glance at each until its
  // pictures are asked for, whatever the machine's pace, then a pause for the
  // pictures still on their way.
  void scrollThrough() {
    platform::ui::TableView& table = screen().tableView();
    fromTheMainLoop([&] { table.setContentOffset({0, 0}); });
    const double end = table.contentSize().height() - table.bounds().height();
    const QDeadlineTimer deadline = testsupport::patientDeadline();
    for (;;) {
      ASSERT_TRUE(testsupport::runLoopUntil([&] { return picturesOnScreenAsked(); }, deadline))
          << "the pictures at " << table.contentOffset().y() << " are never asked for";
      if (table.contentOffset().y() >= end - 1) break;
      ASSERT_FALSE(deadline.hasExpired()) << "the feed stopped scrolling at " << table.contentOffset().y();
      fromTheMainLoop([&] { ASSERT_TRUE(driver.scroll(table, {0, table.bounds().height()})); });
    }
    testsupport::runLoopFor(0.3);
  }

  LocalHttpServer pictures{&standIn.identity(), answersPerConnection};
  std::shared_ptr<platform::ui::NavigationController> feedTab;
};

TEST_F(SBAppFeedScrollingTest, ScrollingTheFeedAgainAndAgainReusesPictureConnectionsAndHoldsNoMoreMemory) {
  // A sanitizer's heap says nothing of the bound, and its pace leaves too few pictures
  // fetched per pass for the rest to mean anything; the session's own test covers reuse.
  if (!testsupport::residentMemoryIsMeaningful) GTEST_SKIP() << "the heap is the sanitizer's";
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    window->layoutIfNeeded();
    return screen().tableView().numberOfRows(0) == postCount;
  }));
  scrollThrough();
  countPictureRequests();
  const qint64 afterFirstPass = testsupport::heapBytesInUse();
  qint64 most = afterFirstPass;
  PictureRequests requests;
  for (int pass = 2; pass <= 10; ++pass) {
    scrollThrough();
    const PictureRequests ofThePass = countPictureRequests();
    requests.all += ofThePass.all;
    requests.overKeptConnections += ofThePass.overKeptConnections;
    most = std::max(most, testsupport::heapBytesInUse());
  }

  ASSERT_GE(requests.all, 9 * 2 * postCount) << "the passes fetch the pictures again";
  EXPECT_GT(requests.overKeptConnections, requests.all / 2) << "most pictures come over a kept connection";
  // Without letting connections go, each one the host closes leaves about 11 KiB behind
  // for as long as the session keeps up its connection to the host: over 10 MiB here.
  EXPECT_LT(most - afterFirstPass, 4 << 20) << "nine more passes held " << (most - afterFirstPass) / 1024 << " KiB";
}

}  // namespace
