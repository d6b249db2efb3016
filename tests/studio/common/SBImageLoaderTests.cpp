/*
 * Drives the image loaders against a local HTTP server and records their callbacks, so the tests
 * can tell apart an image, an error, neither of the two, and a superseded request. The usual path
 * is to serve a picture, hand a loader the fixture's recorder, run the loop until something
 * arrives, and then look at the deliveries together with the cache directory or the request count.
 * Cached files outlive a single loader, so the order of loads within a test matters.
 */
#include "studio/common/SBAppImageLoader.h"
#include "studio/common/SBCacheTable.h"
#include "studio/common/SBMusicImageLoader.h"
#include "tests/support/EncodedPictures.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using platform::foundation::Error;
using platform::image::Image;
using testsupport::LocalHttpServer;

namespace {

QByteArray imageLoaderPng(QSize size, QColor colour) {
  // RGB32 has no alpha channel and PNG is lossless, so the tests can compare decoded pixels with
  // the exact fill colour.
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

struct Delivery {
  Image image;
  std::optional<Error> error;
};

class ImageLoaderTest : public testsupport::TemporaryHomeTest {
 protected:
  LocalHttpServer server;
  QList<Delivery> deliveries;

  SBImageLoader::CompletionHandler recorder() {
    return [this](const Image& image, const std::optional<Error>& error) { deliveries << Delivery{image, error}; };
  }
  // Returning at the first delivery would hide a second one, so the loop runs on for a while
  // before the tests count. The list has to be empty beforehand, or the wait ends at once.
  bool settle() {
    const bool delivered = testsupport::runLoopUntil([this] { return !deliveries.isEmpty(); });
    testsupport::runLoopFor(0.5);
    return delivered;
  }
  QStringList cachedFiles() const {
    return QDir(SBCacheTable::pathFromName(SBAppImageLoader::configuration.cacheName)).entryList(QDir::Files);
  }
};

}  // namespace

TEST_F(ImageLoaderTest, LoadingBWhileAIsOnItsWayDeliversOnlyB) {
  server.serve("/a.png", {200, imageLoaderPng({4, 4}, Qt::red), LocalHttpServer::Length::Announced, 0.3});
  server.serve("/b.png", imageLoaderPng({4, 4}, Qt::green));
  for (const bool cancelFirst : {true, false}) {
    SCOPED_TRACE(cancelFirst);
    deliveries.clear();
    SBMusicImageLoader loader;
    loader.loadImage(server.url("/a.png"), recorder());
    testsupport::runLoopFor(0.05);
    if (cancelFirst) loader.cancel();
    loader.loadImage(server.url("/b.png"), recorder());
    ASSERT_TRUE(settle());
    testsupport::runLoopFor(0.4);
    ASSERT_EQ(deliveries.size(), 1);
    ASSERT_FALSE(deliveries[0].image.isNull());
    EXPECT_EQ(deliveries[0].image.bitmap().pixelColor(1, 1), QColor(Qt::green));
    // Both passes ask for the same addresses; without this the second could be answered from the
    // cache.
    SBMusicImageLoader::clearCache();
  }
}

TEST_F(ImageLoaderTest, AFreshCachedImageIsDeliveredWithoutARequest) {
  server.serve("/art.png", imageLoaderPng({6, 3}, Qt::blue));
  SBAppImageLoader first;
  first.loadImage(server.url("/art.png"), recorder());
  ASSERT_TRUE(settle());
  ASSERT_EQ(server.requestCount("/art.png"), 1);
  EXPECT_EQ(cachedFiles().size(), 1);

  deliveries.clear();
  SBAppImageLoader second;
  // A second loader finds what the first one stored, and gets it as a return value without the
  // loop running.
  EXPECT_EQ(second.loadImageFromCache(server.url("/art.png")).size(), QSizeF(6, 3));
  second.loadImage(server.url("/art.png"), recorder());
  ASSERT_TRUE(settle());
  ASSERT_EQ(deliveries.size(), 1);
  EXPECT_EQ(deliveries[0].image.bitmap().pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_EQ(server.requestCount("/art.png"), 1);
}

TEST_F(ImageLoaderTest, BytesThatAreNoImageOrComeFromElsewhereGiveNeitherImageNorErrorAndStayOutOfTheCache) {
  server.serve("/page.html", "<html>not a picture</html>");
  server.serve("/huge.jpg", testsupport::pictureDeclaring({65304, 512}));
  server.serve("/real.png", imageLoaderPng({4, 4}, Qt::red));
  // The redirect leads to a valid PNG, so an empty result here comes from the redirect and not
  // from undecodable bytes.
  server.serve(
      "/moved.png",
      {302, {}, LocalHttpServer::Length::Announced, 0, {{"Location", server.url("/real.png").toString().toUtf8()}}});
  for (const char* path : {"/page.html", "/huge.jpg", "/moved.png"}) {
    deliveries.clear();
    SBAppImageLoader loader;
    loader.loadImage(server.url(path), recorder());
    ASSERT_TRUE(settle()) << path;
    ASSERT_EQ(deliveries.size(), 1) << path;
    EXPECT_TRUE(deliveries[0].image.isNull()) << path;
    EXPECT_FALSE(deliveries[0].error) << path;
    EXPECT_EQ(cachedFiles(), QStringList()) << path;
  }
}

TEST_F(ImageLoaderTest, FailedDownloadsAndMissingAddressesReportAnError) {
  SBAppImageLoader loader;
  loader.loadImage(QUrl(), recorder());
  // No loop has run yet, so the handler must have been called from within loadImage.
  ASSERT_EQ(deliveries.size(), 1) << "a missing address is reported at once";
  EXPECT_EQ(deliveries[0].error->domain, SBImageLoader::noImageLinkErrorDomain);

  deliveries.clear();
  loader.loadImage(server.url("/missing.png"), recorder());
  ASSERT_TRUE(settle());
  ASSERT_EQ(deliveries.size(), 1);
  EXPECT_TRUE(deliveries[0].image.isNull());
  ASSERT_TRUE(deliveries[0].error);
  EXPECT_EQ(cachedFiles(), QStringList());
}

TEST_F(ImageLoaderTest, ImagesAreFittedIntoTheConstrainingSize) {
  // 200 by 100 into 100 by 100 scales by 0.5 to 100 by 50, leaving 25 above. 3 by 2 into 10 by 10
  // gives a height of 6.67, expected as 6, with the remaining 4 split into 2 above and 2 below.
  const struct {
    QSizeF image, target;
    QRectF frame;
  } cases[] = {
      {{200, 100}, {100, 100}, {0, 25, 100, 50}},
      {{3, 2}, {10, 10}, {0, 2, 10, 6}},
      {{10, 10}, {10, 10}, {0, 0, 10, 10}},
  };
  for (const auto& c : cases) EXPECT_EQ(SBImageLoader::frameSize(c.image, c.target), c.frame) << c.image.width();

  server.serve("/wide.png", imageLoaderPng({200, 100}, Qt::blue));
  SBAppImageLoader loader;
  loader.setScaleToPreferredSize(true);
  loader.setConstrainingSize({100, 100});
  loader.loadImage(server.url("/wide.png"), recorder());
  ASSERT_TRUE(settle());
  ASSERT_EQ(deliveries.size(), 1);
  // The picture fills rows 25 to 74 of the square result: rows 26 and 73 lie just inside it, rows
  // 10 and 90 in the bands above and below.
  const QImage delivered = deliveries[0].image.uprightBitmap();
  ASSERT_EQ(delivered.size(), QSize(100, 100));
  EXPECT_EQ(delivered.pixelColor(50, 26), QColor(Qt::blue));
  EXPECT_EQ(delivered.pixelColor(50, 73), QColor(Qt::blue));
  EXPECT_NE(delivered.pixelColor(50, 10), QColor(Qt::blue));
  EXPECT_NE(delivered.pixelColor(50, 90), QColor(Qt::blue));
}
