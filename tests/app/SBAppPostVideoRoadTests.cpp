// A post's video as a person meets it in the Feed tab the program makes, signed in
// against the service's HTTPS stand-in: a row's own player started by a tap, then the
// post opened from the row. The stand-in's videos number each picture along its top
// edge, and the picture drawn is read against the clock the sound plays on, on the
// sound device the program installs at start: a sound server's, or the program's
// silent stand-in when there is none.
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBFeedPostTableViewCell.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/feed/SBPlayer.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/QtAudioDevice.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/Player.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/render/PlayerLayer.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/views/ImageView.h"
#include "studio/recording/SBCameraView.h"
#include "tests/app/ProgramStandInTest.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/SonbrixStandInMedia.h"
#include "tests/support/SyntheticCapture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace {

using platform::ui::NavigationController;
using testsupport::SonbrixStandInMedia;

struct SoundSetting {
  const char* name;
  bool soundServer;
};

// The sound server of the case, or the address of none, named before the program's
// sound device is installed: the sound system connects once per process.
class SoundServerFirst : public ::testing::WithParamInterface<SoundSetting> {
 protected:
  SoundServerFirst() {
    if (GetParam().soundServer) {
      server = std::make_unique<testsupport::PulseAudioServer>(folder.path());
      listening = server->waitUntilListening();
      qputenv("PULSE_SERVER", server->address().toUtf8());
    } else {
      qputenv("PULSE_SERVER",
              QDir(folder.path()).filePath(QStringLiteral("no-sound-server")).prepend("unix:").toUtf8());
    }
  }
  ~SoundServerFirst() { qunsetenv("PULSE_SERVER"); }

  QTemporaryDir folder;
  std::unique_ptr<testsupport::PulseAudioServer> server;
  bool listening = false;
};

class SBAppPostVideoRoadTest : public SoundServerFirst, public standintest::ProgramStandInTest {
 protected:
  SBAppPostVideoRoadTest() {
    // The player fetches the video as any media address, with the desktop's trust.
    standIn.identity().trustAuthority();
    // As the program's start does after its host services.
    SBCameraView::setupAudioSession();
    SBAppHostServices::installSoundOutput();
    window->makeKeyAndVisible();
  }
  ~SBAppPostVideoRoadTest() override {
    if (root)
      for (const auto& manager : root->sessionModel()->viewManagers()) manager->dismissAll();
    window->setRootViewController(nullptr);
    platform::media::AudioOutput::setDefaultOutput(nullptr);
    platform::audio::AudioSession::setDevice(std::make_shared<platform::audio::NullAudioDevice>());
  }

  void settle() {
    testsupport::runLoopFor(0.05);
    driver.finishAnimations();
    window->layoutIfNeeded();
  }
  // The topmost row of `screen` whose post has a video, once there is one.
  SBFeedPostTableViewCell* videoRow(const SBFeedViewController& screen) {
    SBFeedPostTableViewCell* found = nullptr;
    testsupport::runLoopUntil([&] {
      settle();
      for (auto* view : driver.findAll([&](const platform::ui::View& each) {
             const auto* row = dynamic_cast<const SBFeedPostTableViewCell*>(&each);
             return row && row->isDescendantOf(screen.tableView()) && row->postViewModel() &&
                    !row->postViewModel()->postModel()->mediaPost()->videoUrl.isEmpty();
           })) {
        if (!found ||
            view->convertRect(view->bounds(), nullptr).top() < found->convertRect(found->bounds(), nullptr).top())
          found = static_cast<SBFeedPostTableViewCell*>(view);
      }
      return found != nullptr;
    });
    return found;
  }

  // A place on `row`, within the window, where a tap reaches the row itself: no control
  // and no gesture of a view inside the row takes it.
  std::optional<QPointF> spotNothingInTakes(SBFeedPostTableViewCell& row) {
    const QRectF shown = row.convertRect(row.bounds(), nullptr) & window->bounds();
    for (double y = shown.top() + 4; y < shown.bottom(); y += 8) {
      for (double x = shown.left() + 4; x < shown.right(); x += 8) {
        bool taken = false;
        platform::ui::View* hit = window->hitTest({x, y});
        if (!hit || !hit->isDescendantOf(row)) continue;
        for (platform::ui::View* view = hit; view != &row && !taken; view = view->superview())
          taken = !view->gestureRecognizers().empty() || dynamic_cast<platform::ui::Control*>(view);
        if (!taken) return QPointF(x, y);
      }
    }
    return std::nullopt;
  }

  // The number of the picture `player` draws, with the item's time on the sound's clock
  // read just before and just after: the main loop runs between the two, so that the
  // player looks at its clock at least once.
  struct Glance {
    long long frame = -1;
    double before = 0;
    double after = 0;
  };
  static Glance glance(SBPlayer& player) {
    Glance seen;
    seen.before = player.player()->currentTime().seconds();
    testsupport::runLoopFor(0.02);
    const QImage drawn = platform::ui::Renderer::image(player);
    seen.after = player.player()->currentTime().seconds();
    const QRectF picture = player.thumbnailView().convertRect(player.playerLayer()->videoRect(), &player);
    seen.frame = testsupport::syntheticFrameNumber(drawn, picture);
    return seen;
  }
  // At several moments while `player` plays, the picture drawn is the one of the time
  // its sound has reached (a frame or two either way), and the pictures move on.
  static void expectPictureFollowsTheSound(SBPlayer& player, const char* where) {
    ASSERT_TRUE(player.player());
    EXPECT_EQ(player.player()->masterClock(), platform::media::AudioOutput::defaultOutput()->clock())
        << where << ": the picture keeps the time of the sound's clock";
    constexpr double rate = SonbrixStandInMedia::videoFramesPerSecond;
    std::set<long long> frames;
    for (int look = 0; look < 5; ++look) {
      testsupport::runLoopFor(0.4);
      const Glance seen = glance(player);
      EXPECT_GE(seen.frame, std::floor(seen.before * rate) - 2) << where << ", look " << look;
      EXPECT_LE(seen.frame, std::floor(seen.after * rate) + 2) << where << ", look " << look;
      frames.insert(seen.frame);
    }
    EXPECT_GE(frames.size(), 3u) << where << ": the picture moves";
  }

  std::shared_ptr<SBSonbrixTabBarController> root;
};

TEST_P(SBAppPostVideoRoadTest, APostsPictureFollowsItsSoundInTheFeedRowAndInThePostOpenedFromIt) {
  if (GetParam().soundServer && !listening)
    GTEST_SKIP() << "pulseaudio cannot start here: " << server->output().toStdString();
  if (GetParam().soundServer) {
    ASSERT_TRUE(std::dynamic_pointer_cast<platform::audio::QtAudioDevice>(
        platform::audio::AudioSession::sharedInstance().device()));
  } else {
    ASSERT_TRUE(std::dynamic_pointer_cast<platform::audio::NullAudioDevice>(
        platform::audio::AudioSession::sharedInstance().device()));
  }
  ASSERT_NO_FATAL_FAILURE(signIn());
  root = SBSonbrixTabBarController::create(SBSessionModel::create(SBSession::sharedInstance()->registry()));
  window->setRootViewController(root);
  window->layoutIfNeeded();
  ASSERT_TRUE(driver.waitFor([&] { return driver.find("Feed") != nullptr; }) && driver.tap("Feed"));
  settle();
  ASSERT_EQ(root->selectedIndex(), SBSonbrixTabBarController::FeedTab);
  auto* feed = dynamic_cast<NavigationController*>(root->selectedViewController());
  ASSERT_TRUE(feed);
  auto* feedScreen = dynamic_cast<SBFeedViewController*>(feed->topViewController());
  ASSERT_TRUE(feedScreen);

  SBFeedPostTableViewCell* row = videoRow(*feedScreen);
  ASSERT_TRUE(row) << "the feed shows a post with a video";
  SBPlayer& rowPlayer = row->player();
  ASSERT_TRUE(driver.tap(rowPlayer.thumbnailView()));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return rowPlayer.isPlaying() && rowPlayer.player(); }))
      << "a tap plays the row's video";
  ASSERT_NO_FATAL_FAILURE(expectPictureFollowsTheSound(rowPlayer, "the row"));
  shot("post-video-row");

  const auto freeSpot = spotNothingInTakes(*row);
  ASSERT_TRUE(freeSpot) << "the row shows a place that is the row's alone";
  ASSERT_TRUE(driver.tapAt(*freeSpot));
  SBFeedViewController* post = nullptr;
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    settle();
    post = feed->topViewController() != feedScreen ? dynamic_cast<SBFeedViewController*>(feed->topViewController())
                                                   : nullptr;
    return post != nullptr;
  })) << "the row opens its post";
  SBFeedPostTableViewCell* opened = videoRow(*post);
  ASSERT_TRUE(opened);
  SBPlayer& postPlayer = opened->player();
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return postPlayer.isPlaying() && postPlayer.player(); }))
      << "the post's video plays by itself";
  ASSERT_NO_FATAL_FAILURE(expectPictureFollowsTheSound(postPlayer, "the post"));
  shot("post-video-opened");
}

INSTANTIATE_TEST_SUITE_P(Sound, SBAppPostVideoRoadTest,
                         ::testing::Values(SoundSetting{"OnASoundServer", true}, SoundSetting{"WithoutOne", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
