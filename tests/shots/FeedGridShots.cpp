// Screenshots of the feed's grid and of a post's video playing inline, in a real
// window: a feed asked to show as a grid pages nine posts whose thumbnails come from
// a local stand-in, and a post's video streams from it into the inline player, whose
// sound device's clock is moved on so that a later picture shows. Not a test: run it
// through scripts/shots ($VOCALYNE_SHOTS_DIR is the folder to write to).
#include "SonbrixKit/core/records/SBCollaborator.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBFeedCollectionViewCell.h"
#include "SonbrixKit/feed/SBFeedFeature.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/feed/SBPlayer.h"
#include "SonbrixKit/social/models/SBFeedModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFeedImageView.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/media/AudioOutput.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/render/WindowHost.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/shots/ShotFile.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VideoFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using platform::ui::NavigationController;
using platform::ui::ViewController;

// One page of posts, as the service would send it.
class GivenPage : public SBFeedModel {
 public:
  explicit GivenPage(QVariantList page) : SBFeedModel(nullptr, QStringLiteral("Duets")), page_(std::move(page)) {}
  platform::reactive::Signal next() override { return platform::reactive::Signal::value(page_); }

 private:
  QVariantList page_;
};

// A post's picture: two takes side by side, in the post's own colours.
QByteArray splitScreen(const QColor& left, const QColor& right) {
  // A new QImage holds undefined pixels, so the two fills together have to cover it: 0 to 120 and
  // 120 to 240.
  QImage image(240, 240, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(0, 0, 120, 240, left);
  painter.fillRect(120, 0, 120, 240, right);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // The image is written straight into bytes, which needs the buffer open; with no file name to go
  // by, the format is given by hand.
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// post serves a picture and points a post at it, while serveVideo also sets the sound output, so a
// test that plays calls serveVideo first. The server is the first member here so that it is
// destroyed after the window and the views that load from it.
class FeedGridShots : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no display to show a window on";
    SBFeedFeature::install();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    showOnDisplay(host, window);
  }
  void TearDown() override {
    host.reset();
    SBScreenTable::shared().reset();
    // The default output is shared by the whole process and would go on holding this test's
    // device. Clearing it does no harm in the plain grid test, which sets none.
    platform::media::AudioOutput::setDefaultOutput(nullptr);
  }
  void shoot(const QString& name) { saveSettledShot(driver, *window, *host, name); }
  // index is 0 to 8: it names the post and its thumbnail and picks the colours, and 9 would give
  // the left half a hue of 360, past fromHsv's limit of 359. The right half has the opposite hue,
  // wrapped: index 5 gives 200 on the left and 380 - 360 = 20 on the right. A video post gets only
  // its type here; the caller adds the video's address.
  std::shared_ptr<SBFeedPostModel> post(int index, bool video) {
    auto record = std::make_shared<SBMediaPost>();
    record->id = QStringLiteral("p%1").arg(index);
    record->postType = video ? QStringLiteral("video") : QStringLiteral("photo");
    const QString path = QStringLiteral("/thumbs/%1.png").arg(index);
    server.serve(
        path, splitScreen(QColor::fromHsv(index * 40, 200, 230), QColor::fromHsv((index * 40 + 180) % 360, 160, 190)));
    record->thumbnailUrl = server.url(path);
    return std::make_shared<SBFeedPostModel>(record, nullptr, false);
  }

  // Six seconds of distinct colours at `path`, whose sound goes to `device`.
  void serveVideo(const QString& path) {
    // Has to be set before a player starts. The test keeps hold of device and moves its clock by
    // hand with advance, so it decides which moment of the video a screenshot catches.
    platform::media::AudioOutput::setDefaultOutput(std::make_shared<platform::audio::DeviceAudioOutput>(
        device, platform::media::AudioOutputFormat{48000, 2, 480}));
    testsupport::VideoSpec spec;
    spec.size = QSize(160, 160);
    spec.framesPerSecond = 2;
    // Twelve frames at two a second make the six seconds, and each half second has its own colour,
    // so a screenshot tells how far the video has come.
    spec.frameColours = testsupport::distinctColours(12);
    const QString video = home.path() + "/video.mov";
    testsupport::writeVideoFile(video, spec);
    QFile file(video);
    // ASSERT_TRUE leaves only this helper, and needs it to return void; the failure is still
    // recorded against the test.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    server.serve(path, file.readAll());
  }

  testsupport::LocalHttpServer server;
  std::shared_ptr<platform::audio::NullAudioDevice> device = std::make_shared<platform::audio::NullAudioDevice>();
  std::shared_ptr<platform::ui::Window> window =
      std::make_shared<platform::ui::Window>(QRectF(QPointF(), platform::ui::Window::phoneSize));
  std::shared_ptr<ViewController> backdrop = std::make_shared<ViewController>();
  std::shared_ptr<NavigationController> root = std::make_shared<NavigationController>(backdrop);
  std::shared_ptr<SBViewManager> manager = std::make_shared<SBViewManager>(root, false);
  platform::ui::TestDriver driver{*window};
  std::unique_ptr<platform::ui::WindowHost> host;
};

TEST_F(FeedGridShots, AFeedShownAsAGrid) {
  QVariantList page;
  // Posts 1, 4 and 7 become photos and the other six videos, so both kinds show in one grid.
  for (int i = 0; i < 9; ++i) page << QVariant::fromValue(std::shared_ptr<SBBaseModel>(post(i, i % 3 != 1)));
  const auto feed = SBFeedViewModel::create(std::make_shared<GivenPage>(page), manager, QStringLiteral("Duets"));
  feed->setPresentAsCollectionView(true);
  manager->pushViewModel(feed);
  // Counts only cells whose picture has arrived, so the shot cannot catch an empty tile; nine is
  // the whole page.
  ASSERT_TRUE(driver.waitFor([&] {
    const auto cells = driver.findAll([](const platform::ui::View& view) {
      auto* cell = dynamic_cast<const SBFeedCollectionViewCell*>(&view);
      return cell && !cell->imageView().displayImageView().image().isNull();
    });
    return cells.size() == 9;
  }));
  shoot(QStringLiteral("feed-grid"));
}

TEST_F(FeedGridShots, APostPeekedFromTheGrid) {
  serveVideo("/videos/peek.mov");

  QVariantList page;
  for (int i = 0; i < 9; ++i) {
    const auto model = post(i, true);
    // The reference reaches into the record that the model holds, so the changes below are part of
    // the post when the feed is made from it.
    auto& record = *model->mediaPost();
    record.profileID = QStringLiteral("anna");
    record.setUsername(QStringLiteral("anna"));
    record.videoUrl = server.url("/videos/peek.mov");
    for (const char* name : {"anna", "ben", "chloe", "dev"}) {
      auto collaborator = SBCollaborator::withProfileID(QString::fromLatin1(name));
      collaborator->username = QString::fromLatin1(name);
      record.collaborators << collaborator;
    }
    page << QVariant::fromValue(std::shared_ptr<SBBaseModel>(model));
  }
  const auto feed = SBFeedViewModel::create(std::make_shared<GivenPage>(page), manager, QStringLiteral("Duets"));
  feed->setPresentAsCollectionView(true);
  manager->pushViewModel(feed);
  SBFeedCollectionViewCell* pressed = nullptr;
  ASSERT_TRUE(driver.waitFor([&] {
    const auto cells = driver.findAll([](const platform::ui::View& view) {
      auto* cell = dynamic_cast<const SBFeedCollectionViewCell*>(&view);
      return cell && !cell->imageView().displayImageView().image().isNull();
    });
    // The cell is taken only when all nine pictures are in; until then pressed stays null and the
    // wait goes on. cells[4] is the fifth in the order the driver finds them, and the plain cast
    // works because the search let through only this class.
    if (cells.size() == 9) pressed = static_cast<SBFeedCollectionViewCell*>(cells[4]);
    return pressed != nullptr;
  }));
  ASSERT_TRUE(driver.secondaryClickAt(pressed->convertRect(pressed->bounds(), nullptr).center()));
  window->layoutIfNeeded();
  const auto peeks =
      driver.findAll([](const platform::ui::View& view) { return dynamic_cast<const SBPlayer*>(&view); });
  // Exactly one player is expected, which also shows that the grid's own cells hold none.
  ASSERT_EQ(peeks.size(), 1u) << "the peek's player";
  auto* player = static_cast<SBPlayer*>(peeks[0]);
  // The peek starts by itself; the test neither taps it nor calls startToPlay.
  ASSERT_TRUE(driver.waitFor([&] { return player->isPlaying(); }));
  // 230 steps of 0.01 s come to 2.3 s, and 2.3 times two frames a second is 4.6, inside the fifth
  // colour.
  for (int step = 0; step < 230; ++step) device->advance(0.01);
  shoot(QStringLiteral("feed-grid-peek"));
  // Ends the display while the host and the default output are still there; TearDown takes both
  // away.
  player->endDisplaying();
}

TEST_F(FeedGridShots, APostPlayingInline) {
  serveVideo("/videos/post.mov");

  auto record = std::make_shared<SBMediaPost>();
  record->id = QStringLiteral("p1");
  record->postType = QStringLiteral("video");
  record->videoUrl = server.url("/videos/post.mov");
  server.serve("/thumbs/poster.png", splitScreen(Qt::darkGray, Qt::gray));
  record->thumbnailUrl = server.url("/thumbs/poster.png");
  const auto media =
      std::make_shared<SBMediaViewModel>(std::make_shared<SBFeedPostModel>(record, nullptr, false), manager, false);
  backdrop->setTitle(QStringLiteral("Feed"));
  backdrop->view().setBackgroundColor(sbFeedLightBackgroundColor());
  auto player = std::make_shared<SBPlayer>(QRectF(0, 80, 375, 375));
  backdrop->view().addSubview(player);
  auto caption = std::make_shared<platform::ui::Label>(QRectF(16, 470, 343, 40));
  caption->setText(QStringLiteral("anna - late night duet"));
  backdrop->view().addSubview(caption);
  player->setViewModel(media);
  // Gives the thumbnail its place in the window, which the tap below needs to have a point to hit.
  window->layoutIfNeeded();
  ASSERT_TRUE(driver.tap(player->thumbnailView()));
  ASSERT_TRUE(driver.waitFor([&] { return player->isPlaying(); }));
  for (int step = 0; step < 230; ++step) device->advance(0.01);
  shoot(QStringLiteral("feed-post-playing"));
  player->startToPlay();  // paused: the timeline and the time left show
  shoot(QStringLiteral("feed-post-paused"));
  player->endDisplaying();
}

}  // namespace
