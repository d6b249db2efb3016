// The feed screen over a whole session against the service's HTTPS stand-in: pages
// of posts, a like and an inline video, as a person on the Feed tab meets them.
#include "SonbrixKit/core/SBSonbrixManager.h"
#include "SonbrixKit/feed/SBFeedFeature.h"
#include "SonbrixKit/feed/SBFeedPostTableViewCell.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBPlayer.h"
#include "SonbrixKit/social/SBDataSource.h"
#include "SonbrixKit/social/SBRequestFeedModel.h"
#include "SonbrixKit/social/SBScreenTable.h"
#include "SonbrixKit/social/SBViewManager.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/media/AudioOutput.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/share/ShareStandIn.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/RunLoop.h"
#include "tests/support/VideoFixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

constexpr double sampleRate = 48000;
constexpr int framesPerSecond = 2;
constexpr int videoSeconds = 6;

class FeedStandInTest : public ShareStandInTest {
 protected:
  FeedStandInTest() {
    SBFeedFeature::install();
    device->setLatencies(0.002, 0.005);
    platform::media::AudioOutput::setDefaultOutput(output);
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    server.serve(QStringLiteral("/videos/post.mov"), videoBytes());
  }
  ~FeedStandInTest() override {
    manager->dismissAll();
    root.reset();
    window.reset();
    platform::media::AudioOutput::setDefaultOutput(nullptr);
    SBScreenTable::shared().reset();
  }

  // A video of distinct colours, two a second, over a tone.
  QByteArray videoBytes() {
    testsupport::VideoSpec spec;
    spec.size = QSize(32, 32);
    spec.framesPerSecond = framesPerSecond;
    spec.keyFrameInterval = 2;
    spec.frameColours = testsupport::distinctColours(videoSeconds * framesPerSecond);
    const QString picture = home.path() + "/feed-picture.mov";
    testsupport::writeVideoFile(picture, spec);
    const QString sound = home.path() + "/feed-sound.m4a";
    testsupport::writeSineFile(sound,
                               {platform::media::AudioFileType::M4A, platform::media::AudioCodec::AAC, sampleRate, 2},
                               std::llround(videoSeconds * sampleRate));
    const QString both = home.path() + "/feed-post.mov";
    EXPECT_TRUE(testsupport::muxTracks({picture, sound}, both, "mov"));
    QFile file(both);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  // A page of video posts by "ben", followed by another when `after` is given.
  QByteArray page(const QStringList& ids, std::optional<int> after) const {
    QJsonArray posts;
    for (const QString& id : ids) {
      posts.append(QJsonObject{{"videoID", id},
                               {"profileID", "ben"},
                               {"username", "ben"},
                               {"postType", "video"},
                               {"description", "Duet take " + id},
                               {"featured", true},
                               {"videoUrl", server.url("/videos/post.mov").toString()}});
    }
    QJsonObject body{{"data", posts}};
    if (after) body.insert("pagination", QJsonObject{{"cursors", QJsonObject{{"after", *after}}}});
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
  }

  std::shared_ptr<SBFeedViewController> openFeed() {
    auto popular = std::make_shared<SBRequestFeedModel>(
        sessionModel, QStringLiteral("Feed"),
        [](const SBSonbrixManager& service) { return service.popularPosts(std::nullopt, false); });
    manager->pushViewModel(SBFeedViewModel::create(popular, manager, QStringLiteral("Feed")));
    testsupport::runLoopUntil([&] { return root->viewControllers().size() == 2; });
    return std::dynamic_pointer_cast<SBFeedViewController>(root->viewControllers().back());
  }
  static int rows(SBFeedViewController& screen) {
    return screen.tableView().dataSource()->numberOfRows(screen.tableView(), 0);
  }
  static SBFeedPostTableViewCell* cellAt(SBFeedViewController& screen, int row) {
    const auto& dataSource = screen.adapter().configuration()->dataSource();
    return dynamic_cast<SBFeedPostTableViewCell*>(
        screen.adapter().cellForModelToDisplay(dataSource->itemAtIndexPath({0, row})));
  }
  void advance(double seconds) {
    for (double done = 0; done < seconds - 1e-9; done += 0.01) device->advance(0.01);
  }
  static QColor shownColour(SBPlayer& player) {
    const QImage image = platform::ui::Renderer::image(player);
    return image.pixelColor(image.width() * 3 / 5, image.height() * 3 / 4);
  }

  std::shared_ptr<platform::audio::NullAudioDevice> device = std::make_shared<platform::audio::NullAudioDevice>();
  std::shared_ptr<platform::audio::DeviceAudioOutput> output = std::make_shared<platform::audio::DeviceAudioOutput>(
      device, platform::media::AudioOutputFormat{sampleRate, 2, 480});
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<platform::ui::NavigationController> root =
      std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
  std::shared_ptr<SBViewManager> manager = std::make_shared<SBViewManager>(root, false);
  platform::ui::TestDriver driver{*window};
};

TEST_F(FeedStandInTest, PagesALikeAndAnInlineVideo) {
  signIn();
  server.serveInTurn(QStringLiteral("/api/posts/popular"),
                     {{200, page({"p1", "p2", "p3"}, 3)}, {200, page({"p4", "p5"}, std::nullopt)}});
  server.serve(QStringLiteral("/api/posts/p1/likes"), R"({"likesCount":1})");
  server.serve(QStringLiteral("/api/config"), R"({"id":"app-1"})");

  const auto screen = openFeed();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return rows(*screen) == 3; })) << "the first page appears";
  window->layoutIfNeeded();
  ASSERT_NE(driver.find(QStringLiteral("ben Duet take p1")), nullptr) << "the caption, after its owner";

  ASSERT_TRUE(driver.scroll(screen->tableView(), {0, 20000}));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return rows(*screen) == 5; })) << "scrolling to the end loads more";
  EXPECT_EQ(server.lastParameter(QStringLiteral("/api/posts/popular"), QStringLiteral("after")), "3");

  screen->tableView().setContentOffset({0, 0});
  window->layoutIfNeeded();
  auto* first = cellAt(*screen, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(driver.tap(first->likeButton()));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return first->likeButton().isSelected(); })) << "the like is shown";
  EXPECT_TRUE(testsupport::runLoopUntil([&] {
    return server.requestCount(QStringLiteral("/api/posts/p1/likes")) == 1;
  })) << "and reached the service";
  EXPECT_EQ(first->likesLabel().attributedText().string(), "1 Like");

  first->player().startToPlay();
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return first->player().isPlaying(); })) << "the video plays inline";
  const QColor before = shownColour(first->player());
  advance(1.0);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return shownColour(first->player()) != before; }))
      << "its picture advances with the sound device's clock";
  EXPECT_TRUE(first->mediaOptionsView().isHidden()) << "the share overlay stays away while playing";
}

}  // namespace
}  // namespace sonbrixtest
