/*
 * Drives SBImageViewLoading against a local HTTPS server and checks the picture that ends up in
 * the view. An address, given directly or through a bound signal, may first be rewritten to the
 * resize service, is then fetched, and its picture or the failure image lands in the view. Loading
 * is asynchronous, so the tests turn the run loop until a picture or a report arrives. The fixture
 * shares the server, view and loader within a test, while user defaults, the picture cache and the
 * logger are shared more widely.
 */
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/social/widgets/SBFeedImageLoader.h"
#include "SonbrixKit/social/widgets/SBFeedImageView.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/reactive/Subject.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"
#include "tests/SonbrixKit/core/foundation/RecordingLogDelegate.h"
#include "tests/support/EncodedPictures.h"
#include "tests/support/ImageProbe.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestTlsIdentity.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using platform::foundation::Error;
using platform::image::Image;

// One flat colour per picture lets the centre pixel tell which of the served pictures is on view.
QByteArray png(const QColor& colour) { return testsupport::encodedPicture({8, 8}, "PNG", colour); }

// Pictures served by an HTTPS stand-in on 127.0.0.1, which is also the resize service.
class ImageLoadingTest : public testsupport::TemporaryHomeTest {
 protected:
  // The authority is trusted and the resize base address stored before a test loads anything. The
  // cache is cleared as well, since a picture kept from an earlier test could appear without a
  // request and upset the request counts.
  ImageLoadingTest() {
    identity.trustAuthority();
    platform::foundation::UserDefaults::standard().setObject(server.url("/").toString(),
                                                             QStringLiteral("co.sonbrix.config.imageResizeBaseURL"));
    SBFeedImageLoader::clearCache();
  }

  // Members are built in this order: the server takes the identity's address and the loader refers
  // to the view, so each must come after what it uses.
  testsupport::TestTlsIdentity identity;
  testsupport::LocalHttpServer server{&identity};
  platform::ui::ImageView view;
  SBImageViewLoading loading{view};
};

TEST_F(ImageLoadingTest, AnOptimalSizeAsksTheResizeServiceForTheWholeAddressAtWholePixels) {
  const QString requested = QStringLiteral("https://pictures.example/posts/7.png?v=2");
  const QString resizePath = QStringLiteral("/resize/320x240/https://pictures.example/posts/7.png?v=2");
  server.serve(resizePath, png(Qt::green));
  // The fraction is cut, not rounded: 320.9 by 240 asks for 320x240, not 321x240.
  loading.setOptimalSize({320.9, 240});

  loading.loadImageAtURL(QUrl(requested));

  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !view.image().isNull(); }));
  EXPECT_EQ(testsupport::centrePixel(view.image()), QColor(Qt::green).rgb());
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests().first().path, resizePath);
}

TEST_F(ImageLoadingTest, OnlyHttpAddressesWithASizeAreRewritten) {
  const QUrl web(QStringLiteral("https://pictures.example/a.png"));
  const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"));
  // An empty size leaves a web address as it was, and a file address is left alone even with a
  // size.
  EXPECT_EQ(sbResizedImageURL(web, {0, 0}), web);
  EXPECT_EQ(sbResizedImageURL(file, {320, 240}), file);
  EXPECT_EQ(sbResizedImageURL(web, {64, 64}).toString(),
            server.url("/resize/64x64/https://pictures.example/a.png").toString());
}

TEST_F(ImageLoadingTest, BindingASecondSignalStopsTheFirst) {
  server.serve("/first.png", png(Qt::red));
  server.serve("/second.png", png(Qt::blue));
  platform::reactive::Subject first;
  platform::reactive::Subject second;
  loading.setImageSignal(first.signal());
  loading.setImageSignal(second.signal());

  // Sent after the second binding, so this address must be ignored although its subject still
  // sends.
  first.sendNext(server.url("/first.png"));
  second.sendNext(server.url("/second.png"));

  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !view.image().isNull(); }));
  // The extra wait gives a stray request for the first picture time to reach the server before the
  // count is read.
  testsupport::runLoopFor(0.2);
  EXPECT_EQ(testsupport::centrePixel(view.image()), QColor(Qt::blue).rgb());
  EXPECT_EQ(server.requestCount("/first.png"), 0);
}

TEST_F(ImageLoadingTest, AFailedLoadShowsTheFailureImageReportsAndLogs) {
  auto log = std::make_shared<RecordingLogDelegate>();
  SBLogger::sharedInstance().setDelegate(log);
  server.serve("/missing.png", {404, "gone"});
  auto spinner = std::make_shared<platform::ui::ActivityIndicatorView>();
  QImage failure(4, 4, QImage::Format_RGB32);
  failure.fill(Qt::magenta);
  // Stays empty if the completion is called without an error, so the wait below ends only once a
  // failure is reported.
  std::optional<Error> reported;

  loading.loadImageAtURL(
      server.url("/missing.png"),
      {Image(), Image(failure), spinner, [&](const Image&, const std::optional<Error>& error) { reported = error; }});
  // Checked before the run loop turns: the spinner must start within the call itself.
  EXPECT_TRUE(spinner->isAnimating());

  ASSERT_TRUE(testsupport::runLoopUntil([&] { return reported.has_value(); }));
  EXPECT_FALSE(spinner->isAnimating());
  EXPECT_EQ(testsupport::centrePixel(view.image()), QColor(Qt::magenta).rgb());
  // The logger is a shared instance, so the delegate is taken off before the size check, which
  // would end the test early on failure.
  SBLogger::sharedInstance().setDelegate(nullptr);
  ASSERT_EQ(log->lines.size(), 1);
  EXPECT_TRUE(log->lines.first().contains("Failed to load image")) << log->lines.first().toStdString();
  EXPECT_TRUE(log->lines.first().contains("for url " + server.url("/missing.png").toString()));
}

TEST_F(ImageLoadingTest, NoAddressClearsThePictureAndLeavesTheSpinnerAlone) {
  QImage shown(4, 4, QImage::Format_RGB32);
  shown.fill(Qt::yellow);
  view.setImage(shown);
  auto spinner = std::make_shared<platform::ui::ActivityIndicatorView>();
  // Started by the test and not by a load, so a spinner still turning afterwards shows that the
  // call did not stop it.
  spinner->startAnimating();

  loading.loadImageAtURL({}, {Image(), Image(), spinner, {}});

  EXPECT_TRUE(view.image().isNull());
  EXPECT_TRUE(spinner->isAnimating());
}

// A load cut short, by another address or by none, stops its spinner: left turning,
// it would keep the window drawing.
TEST_F(ImageLoadingTest, ALoadCutShortStopsItsSpinner) {
  server.serve("/slow.png", {200, png(Qt::red), testsupport::LocalHttpServer::Length::Announced, 2});
  server.serve("/quick.png", png(Qt::blue));
  for (const QUrl& next : {QUrl(), server.url("/quick.png")}) {
    auto spinner = std::make_shared<platform::ui::ActivityIndicatorView>();
    loading.loadImageAtURL(server.url("/slow.png"), {Image(), Image(), spinner, {}});
    ASSERT_TRUE(spinner->isAnimating());
    // The run loop is not turned between this call and the check, so the old spinner has to stop
    // at once, not when the slow answer comes in.
    loading.loadImageAtURL(next);
    EXPECT_FALSE(spinner->isAnimating()) << "cut short by " << next.toString().toStdString();
  }
}

}  // namespace
