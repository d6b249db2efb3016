/*
 * Checks which picture an image view shows before, during and after loading from a local HTTP
 * server. Every picture is a single flat colour, so one pixel tells the default, failure and
 * loaded images apart. The tests turn the run loop to let answers arrive and finish animations by
 * hand.
 */
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Animator.h"
#include "platform/ui/views/ImageView.h"
#include "studio/common/SBAppImageView.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using platform::image::Image;
using testsupport::LocalHttpServer;

namespace {

QImage picture(QColor colour) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// PNG is lossless, so the decoded pixel can be compared exactly with the colour served.
QByteArray png(QColor colour) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture(colour).save(&buffer, "PNG");
  return bytes;
}

class AppImageViewTest : public testsupport::TemporaryHomeTest {
 protected:
  LocalHttpServer server;
  std::shared_ptr<SBAppImageView> view = std::make_shared<SBAppImageView>(QRectF(0, 0, 100, 80));

  QColor shown() const {
    const QImage& image = view->displayImageView().image();
    // Without an image this is an invalid colour, which equals none of the test colours.
    return image.isNull() ? QColor() : image.pixelColor(2, 2);
  }
  bool waitUntilShown(QColor colour) {
    return testsupport::runLoopUntil([&] {
      // Finished on every pass, since a load may start a new fade; requiring alpha 1 keeps a
      // half-faded picture from counting as shown.
      platform::ui::Animator::shared().finishAll();
      return shown() == colour && view->displayImageView().alpha() == 1;
    });
  }
};

}  // namespace

TEST_F(AppImageViewTest, AThenBShowsOnlyBWithTheDefaultImageMeanwhile) {
  server.serve("/a.png", {200, png(Qt::red), LocalHttpServer::Length::Announced, 0.3});
  server.serve("/b.png", png(Qt::green));
  view->setDefaultImage(Image(picture(Qt::gray)));
  view->setShowActivitySpinner(true);
  view->loadImageAtURL(server.url("/a.png"));
  // Read before the run loop turns, so the default image must appear within the load call itself.
  EXPECT_EQ(shown(), QColor(Qt::gray));
  EXPECT_TRUE(view->activityIndicator().isAnimating());
  view->loadImageAtURL(server.url("/b.png"));
  ASSERT_TRUE(waitUntilShown(Qt::green));
  // Keeps the loop running after green is up, so a late red answer would have time to replace it.
  testsupport::runLoopFor(0.5);
  platform::ui::Animator::shared().finishAll();
  EXPECT_EQ(shown(), QColor(Qt::green));
  EXPECT_FALSE(view->activityIndicator().isAnimating());
  EXPECT_TRUE(view->activityIndicator().isHidden());
}

TEST_F(AppImageViewTest, AFailedLoadShowsTheFailureImageAndASnapLeavesTheNewImageUp) {
  server.serve("/b.png", png(Qt::blue));
  view->setFailureImage(Image(picture(Qt::magenta)));
  // Nothing is served at this path, so the load fails.
  view->loadImageAtURL(server.url("/missing.png"));
  ASSERT_TRUE(waitUntilShown(Qt::magenta));

  view->setUseSnapAnimation(true);
  view->loadImageAtURL(server.url("/b.png"));
  EXPECT_EQ(shown(), QColor(Qt::magenta)) << "a snap keeps the old image up while loading";
  ASSERT_TRUE(waitUntilShown(Qt::blue));
  // After the snap the picture lives in the display view alone, with nothing left on the view's
  // own layer.
  EXPECT_TRUE(view->layer().contents().isNull());
}
