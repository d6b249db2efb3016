// A screenshot of a paged grid of posts in a real window, for the closing notes of
// the social interface kit: the program's own session pages a hashtag feed from the
// service's HTTPS stand-in into a grid adapter, and each post's picture comes through
// the resize service (the same stand-in) at the grid's picture size. Not a test: run
// it through scripts/shots, which gives it a virtual display and the folder to write
// to ($VOCALYNE_SHOTS_DIR).
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/api/SBSonbrixFilterBuilder.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/lists/SBCollectionViewAdapter.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBFilterFeedModel.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/widgets/SBFeedImageView.h"
#include "app/SBAppHostServices.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/render/WindowHost.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBHostServices.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/ServiceStandInSetting.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestTlsIdentity.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

using testsupport::LocalHttpServer;

constexpr int postsPerPage = 12;

// A grid item showing a post's picture with its caption along the bottom.
class PostPictureCell : public platform::ui::CollectionViewCell, public SBViewAdapterCell {
 public:
  static inline const QString className = QStringLiteral("PostPictureCell");
  static QString reuseIdentifier() { return className; }
  // Gives 0 whatever the frame or item, so the cell asks for no height of its own.
  static double heightInFrame(const QRectF&, const QVariant&) { return 0; }

  explicit PostPictureCell(const QString& identifier)
      : CollectionViewCell(identifier),
        picture_(std::make_shared<SBFeedImageView>()),
        caption_(std::make_shared<platform::ui::Label>()) {
    // Added before the caption, so the caption lies on top of it. The caption's black has alpha
    // 140 of 255, about 55 percent, and the picture shows through.
    contentView().addSubview(picture_);
    caption_->setTextColor(Qt::white);
    caption_->setBackgroundColor(QColor(0, 0, 0, 140));
    caption_->setTextAlignment(platform::ui::TextAlignment::Center);
    contentView().addSubview(caption_);
  }

  QVariant viewModel() const override { return item_; }
  void setViewModel(const QVariant& item) override {
    // Kept before the cast, so viewModel() returns the item even when it is not a post. A variant
    // of another type yields a null pointer, and the method then returns without touching the
    // views.
    item_ = item;
    const auto post = std::dynamic_pointer_cast<SBFeedPostModel>(item.value<std::shared_ptr<SBBaseModel>>());
    if (!post) return;
    caption_->setText(post->mediaPost()->caption());
    picture_->loadImageAtURL(post->mediaPost()->thumbnailUrl);
  }
  void setOptimalImageSize(QSizeF pixels) override { picture_->setOptimalSize(pixels); }
  // False until a load has delivered an image; the test polls this before it takes the picture.
  bool showsPicture() const { return !picture_->displayImageView().image().isNull(); }
  void layoutSubviews() override {
    // The base class lays out first, then the frames are set from the resulting bounds. In a cell
    // 100 high the caption covers 78 to 100.
    CollectionViewCell::layoutSubviews();
    picture_->setFrame(contentView().bounds());
    caption_->setFrame({0, bounds().height() - 22, bounds().width(), 22});
  }

 private:
  QVariant item_;
  std::shared_ptr<SBFeedImageView> picture_;
  std::shared_ptr<platform::ui::Label> caption_;
};

// A 320-pixel square in a colour of its own with the post's number on it, as the resize service sends it.
QByteArray pictureOf(int number) {
  QImage picture(320, 320, QImage::Format_RGB32);
  // Steps the hue by 37 degrees and wraps at 360: post 1 gets 37, post 10 gets 10, post 24 gets
  // 168. As 37 and 360 share no factor, the 24 posts all differ in hue.
  picture.fill(QColor::fromHsv((number * 37) % 360, 150, 210));
  QPainter painter(&picture);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(120);
  painter.setFont(font);
  painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(number));
  // Painting has to end before the image is saved below.
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

// Points the program's service settings at the local server for one test, and afterwards undoes
// what is shared by the process: the environment variable, the host services and the application
// object.
class SocialGridShots : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no display to show a window on";
    identity.trustAuthority();
    service = std::make_unique<testsupport::ServiceStandInSetting>(server, identity, home.path() + "/pinned");
    // Set here because the test installs the host services later, in its body. The variable
    // belongs to the process, so TearDown removes it.
    qputenv("VOCALYNE_SONBRIX_IMAGERESIZEBASEURL", server.url("/").toString().toUtf8());
  }
  void TearDown() override {
    // This and the reset below do no harm after a skipped SetUp, when neither the variable nor the
    // service was set.
    qunsetenv("VOCALYNE_SONBRIX_IMAGERESIZEBASEURL");
    service.reset();
    SBHostServices::install({});
    platform::ui::Application::resetShared();
  }

  // One page of the feed: posts `first` and on, each with its picture on the resize service.
  void servePage(const QString& path, int first, qint64 after) {
    QJsonArray posts;
    // With 12 posts a page, `first` 1 gives p1 to p12 and 13 gives p13 to p24.
    for (int number = first; number < first + postsPerPage; ++number) {
      const QString picture = QStringLiteral("https://pictures.example/posts/%1.png").arg(number);
      posts.append(QJsonObject{{"videoID", QStringLiteral("p%1").arg(number)},
                               {"profileID", QStringLiteral("u%1").arg(number)},
                               {"description", QStringLiteral("#jazz take %1").arg(number)},
                               {"thumbnailUrl", picture}});
      // The path holds the picture's whole address after the size. Pictures are served for 320x320
      // only, so a request for another size would not find them.
      server.serve("/resize/320x320/" + picture, pictureOf(number));
    }
    // `after` is the cursor to the next page; the test sends 12 with the first page and 0 with the
    // second.
    const QJsonObject page{{"data", posts}, {"pagination", QJsonObject{{"cursors", QJsonObject{{"after", after}}}}}};
    server.serve(path, QJsonDocument(page).toJson());
  }

  testsupport::TestTlsIdentity identity;
  // Takes the address of `identity`, which must therefore be declared first.
  LocalHttpServer server{&identity};
  std::unique_ptr<testsupport::ServiceStandInSetting> service;
};

TEST_F(SocialGridShots, AHashtagFeedPagedIntoAGridWithResizedPictures) {
  // Built with the program's own request builder, so the served path follows the route the feed
  // asks for.
  const QString filterPath = "/v1/" + SBRequestBuilder().buildFilter(SBSonbrixFilterBuilder())->path();
  servePage(filterPath, 1, 12);
  // Must come before the shared session is used below, and after SetUp has redirected the service.
  SBAppHostServices::install();
  const auto sessionModel = SBSessionModel::create(SBSession::sharedInstance()->registry());
  const auto factory = std::dynamic_pointer_cast<SBModelFactory>(sessionModel->modelFactory());
  ASSERT_TRUE(factory);

  auto window = std::make_shared<platform::ui::Window>();
  auto screen = std::make_shared<platform::ui::ViewController>();
  window->setRootViewController(screen);
  window->makeKeyAndVisible();
  platform::ui::CollectionViewFlowLayout layout;
  layout.sectionInset = {6, 6, 6, 6};
  layout.minimumInteritemSpacing = 4;
  layout.minimumLineSpacing = 4;
  auto grid = std::make_shared<platform::ui::CollectionView>(screen->view().bounds(), layout);
  grid->setBackgroundColor(QColor(19, 19, 19));
  screen->view().addSubview(grid);
  auto configuration = std::make_shared<SBCollectionViewAdapterConfiguration>(
      std::make_shared<SBAsyncDatasource>(factory->feedModelFromTag("jazz")),
      SBAdapterCellClass::of<PostPictureCell>());
  // A local of the test body, so it lives through both pages and the final picture.
  SBCollectionViewAdapter adapter(configuration, grid);
  adapter.optimizeImage = true;

  platform::ui::WindowHost host(window);
  host.setTitle(QStringLiteral("Vocalyne"));
  host.show();
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return host.isExposed(); }));
  // The first page must be in before its answer is replaced, or the grid could receive posts 13 to
  // 24 first.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return grid->numberOfItems(0) == postsPerPage; },
                                        testsupport::patientWaitSeconds));

  // Scrolled to the end, the grid asks for the second page.
  servePage(filterPath, postsPerPage + 1, 0);
  // Brings contentSize up to date with the first 12 items, as the offset below is worked out from
  // it.
  grid->layoutIfNeeded();
  // Goes 20 past the end: content 900 high in a view of 667 gives an offset of 253.
  grid->setContentOffset({0, grid->contentSize().height() - grid->bounds().height() + 20});
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return grid->numberOfItems(0) == 2 * postsPerPage; },
                                        testsupport::patientWaitSeconds));
  // Back to the top, so the picture shows the first posts.
  grid->setContentOffset({0, 0});
  // Lays out first, because the jump to the top changes which cells are visible. One missing cell
  // or unloaded picture makes the whole check false, and the run loop tries again.
  const auto everyPictureShown = [&] {
    grid->layoutIfNeeded();
    for (const auto& indexPath : grid->indexPathsForVisibleItems()) {
      const auto* cell = dynamic_cast<PostPictureCell*>(grid->cellForItem(indexPath));
      if (!cell || !cell->showsPicture()) return false;
    }
    return true;
  };
  ASSERT_TRUE(testsupport::runLoopUntil(everyPictureShown, testsupport::patientWaitSeconds));
  window->layoutIfNeeded();
  // A loaded image is not yet a drawn one; this leaves time for the frames that show it.
  testsupport::runLoopFor(1.0);

  const QString folder = qEnvironmentVariable("VOCALYNE_SHOTS_DIR", QDir::currentPath());
  const QImage shown = host.screen()->grabWindow(host.winId()).toImage();
  ASSERT_FALSE(shown.isNull());
  // The suffix selects the PNG format. A folder that cannot be written to fails the test and is
  // named in the message.
  ASSERT_TRUE(shown.save(folder + "/social-post-grid.png")) << folder.toStdString();
}

}  // namespace
