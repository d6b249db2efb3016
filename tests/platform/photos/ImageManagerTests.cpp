/*
 * Checks what the photo managers deliver for pictures, videos and live photos: scaled sizes,
 * untouched bytes, errors, cancellation, exports and cached drawings. A test writes files into the
 * fixture's library, fetches their assets by relative path, sends a request and runs the loop
 * until a handler has stored the answer. Delivery carries that answer from the delivering thread
 * to the test, and the fixture's image helper turns the whole exchange into one plain call. Files
 * are written before their assets are fetched, and whatever a handler captures by reference has to
 * live until the answer is in.
 */
#include "platform/media/Asset.h"
#include "platform/photos/AssetResourceManager.h"
#include "platform/photos/CachingImageManager.h"
#include "platform/photos/ImageManager.h"
#include "platform/photos/PhotosError.h"
#include "tests/support/EncodedPictures.h"
#include "tests/support/PhotoLibraryFixtures.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/RunLoop.h"

#include <QFile>

#include <mutex>

using namespace platform::photos;
using platform::foundation::Error;
using platform::image::Image;

namespace {

// What a request delivered, filled on the worker thread that delivers it.
template <typename Result>
struct Delivery {
  std::mutex mutex;
  int count = 0;
  // Starts as an empty image or null pointer, so a null result means "delivered nothing" only once
  // wait() has returned true.
  Result result{};
  ImageResultInfo info;

  // The handler holds a bare pointer to this Delivery, which therefore has to outlive the request.
  // Its parameters hide the members of the same name, hence the explicit this.
  auto handler() {
    return [this](Result result, const ImageResultInfo& info) {
      std::lock_guard lock(mutex);
      ++count;
      this->result = std::move(result);
      this->info = info;
    };
  }
  // Runs the loop instead of blocking the test thread. Seeing the count change under the mutex
  // also makes the fields written with it visible, so tests read result and info afterwards
  // without locking.
  bool wait() {
    return testsupport::runLoopUntil(
        [this] {
          std::lock_guard lock(mutex);
          return count > 0;
        },
        20);
  }
};

class ImageManagerTest : public testsupport::PhotoLibraryTest {
 protected:
  // The identifier is the path the file was written under, such as "Pictures/red.png".
  static AssetPointer asset(const QString& identifier) {
    return library().fetchAssetsWithLocalIdentifiers({identifier})->firstObject();
  }
  // Turns the asynchronous request into a call that returns the picture. A null image is a valid
  // return, and the caching test relies on it; only a missing delivery fails here.
  static Image image(ImageManager& manager, const AssetPointer& asset, QSizeF size, ContentMode mode) {
    Delivery<Image> delivery;
    manager.requestImage(asset, size, mode, {}, delivery.handler());
    EXPECT_TRUE(delivery.wait());
    return delivery.result;
  }
};

TEST_F(ImageManagerTest, PicturesComeScaledAsTheContentModeSaysAndNeverEnlarged) {
  writeVideo(QStringLiteral("Videos/take.mov"), 2, 1, {160, 120}, Qt::blue);
  writePicture(QStringLiteral("Pictures/red.png"), {200, 100}, Qt::red);
  // Fill scales by the larger ratio, Fit by the smaller, and neither goes above 1. For 160x120
  // into 110x110 the ratios are 0.6875 and 0.9167: Fill gives 146.67x110, rounded to 147x110, and
  // Fit gives 110x82.5, rounded to 110x83. Into 400x400 both ratios exceed 1, so the frame stays
  // 160x120.
  const struct {
    const char* identifier;
    QSizeF target;
    ContentMode mode;
    QSize expected;
    QColor colour;
  } cases[] = {
      {"Videos/take.mov", {110, 110}, ContentMode::AspectFill, {147, 110}, Qt::blue},
      {"Videos/take.mov", {110, 110}, ContentMode::AspectFit, {110, 83}, Qt::blue},
      {"Videos/take.mov", {400, 400}, ContentMode::AspectFill, {160, 120}, Qt::blue},
      {"Pictures/red.png", {50, 50}, ContentMode::AspectFill, {100, 50}, Qt::red},
      {"Pictures/red.png", {50, 50}, ContentMode::AspectFit, {50, 25}, Qt::red},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.identifier) + " " + std::to_string(c.target.width()));
    const Image picture =
        image(ImageManager::defaultManager(), asset(QString::fromLatin1(c.identifier)), c.target, c.mode);
    // Stops here on a null picture, since there would be no pixel to sample below.
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.bitmap().size(), c.expected);
    // The bottom-right quarter: the test video marks its top-left one in white.
    const QColor seen =
        picture.bitmap().pixelColor(picture.bitmap().width() * 3 / 4, picture.bitmap().height() * 3 / 4);
    // Video encoding may shift colours slightly, so the comparison allows a tolerance.
    EXPECT_TRUE(testsupport::closeTo(seen, c.colour, 12)) << seen.name().toStdString();
  }
}

TEST_F(ImageManagerTest, APictureDeclaringMorePixelsThanItsUseNeedsCostsNoMoreThanThatUse) {
  // AddressSanitizer's shadow memory and delayed frees count as resident memory and would drown
  // the difference measured here.
  if (!testsupport::residentMemoryIsMeaningful) GTEST_SKIP() << "resident memory under AddressSanitizer";
  QFile file(pathOf(QStringLiteral("Pictures/huge.jpg")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // 65304 x 512 is 33,435,648 pixels. At four bytes each, a full decode would take about 127 MiB,
  // roughly four times the 32 MiB allowed below.
  file.write(testsupport::pictureDeclaring({65304, 512}));
  file.close();
  const AssetPointer huge = asset(QStringLiteral("Pictures/huge.jpg"));
  ASSERT_TRUE(huge);
  // A default QSizeF is invalid (-1 x -1), so the second pass names no usable target and the
  // manager's own maximum side is the bound that counts.
  for (const QSizeF target : {QSizeF(110, 110), QSizeF()}) {
    SCOPED_TRACE(target.width());
    // Measured anew in each pass, so memory kept from the first is not charged to the second.
    const qint64 before = testsupport::residentBytes();
    const Image picture = image(ImageManager::defaultManager(), huge, target, ContentMode::AspectFill);
    EXPECT_LT(testsupport::residentBytes() - before, 32 * 1024 * 1024);
    // Delivering no picture is accepted; one that does come has to keep its longer side within the
    // limit.
    if (!picture.isNull()) {
      EXPECT_LE(std::max(picture.bitmap().width(), picture.bitmap().height()), ImageManager::maximumPictureSide);
    }
  }
}

TEST_F(ImageManagerTest, ImageDataIsThePictureFileAsItIs) {
  const QString path = writePicture(QStringLiteral("Pictures/photo.jpg"), {40, 30});
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // This handler takes four arguments and so does not fit Delivery; the mutex and the optional do
  // the same work by hand.
  std::mutex mutex;
  std::optional<std::pair<QByteArray, QString>> received;
  ImageManager::defaultManager().requestImageData(
      asset(QStringLiteral("Pictures/photo.jpg")), {},
      [&](const QByteArray& data, const QString& type, platform::image::ImageOrientation orientation,
          const ImageResultInfo& info) {
        EXPECT_EQ(orientation, platform::image::ImageOrientation::Up);
        EXPECT_FALSE(info.error);
        std::lock_guard lock(mutex);
        received = {data, type};
      });
  // The mutex and the optional are captured by reference, so the test may not go on to its end
  // before the handler has run.
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    std::lock_guard lock(mutex);
    return received.has_value();
  }));
  // Equality of all bytes rules out decoding and encoding again, which would change a JPEG.
  EXPECT_EQ(received->first, bytes);
  EXPECT_EQ(received->second, QStringLiteral("public.jpeg"));
}

TEST_F(ImageManagerTest, AVanishedFileIsReportedThroughProgressAndResult) {
  const QString path = writeVideo(QStringLiteral("Videos/gone.mov"));
  const AssetPointer gone = asset(QStringLiteral("Videos/gone.mov"));
  // The asset is fetched while the file exists and the file removed afterwards, so the request
  // starts from a valid asset with nothing behind it.
  ASSERT_TRUE(QFile::remove(path));
  std::atomic<int> progressErrors = 0;
  ImageRequestOptions options;
  options.networkAccessAllowed = true;
  // The error pointer is null for ordinary progress, so it is tested before its code is read. The
  // counter is atomic because the handler may run on another thread.
  options.progressHandler = [&](double, const Error* error, bool*) {
    if (error && error->code == static_cast<int>(PhotosErrorCode::FileNotFound)) ++progressErrors;
  };
  Delivery<std::shared_ptr<PlayerItem>> delivery;
  ImageManager::defaultManager().requestPlayerItem(gone, options, delivery.handler());
  ASSERT_TRUE(delivery.wait());
  // Read as soon as the result is in, so the progress handler has to hear of the error before the
  // result is delivered, and exactly once.
  EXPECT_EQ(progressErrors, 1);
  EXPECT_FALSE(delivery.result);
  ASSERT_TRUE(delivery.info.error);
  EXPECT_EQ(delivery.info.error->code, static_cast<int>(PhotosErrorCode::FileNotFound));
}

TEST_F(ImageManagerTest, StoppingFromTheProgressHandlerCancelsTheRequest) {
  writeVideo(QStringLiteral("Videos/take.mov"));
  ImageRequestOptions options;
  options.networkAccessAllowed = true;
  // Asks to stop at the first progress report, whatever its value.
  options.progressHandler = [](double, const Error*, bool* stop) { *stop = true; };
  Delivery<std::shared_ptr<AssetExportSession>> delivery;
  ImageManager::defaultManager().requestExportSession(asset(QStringLiteral("Videos/take.mov")), options,
                                                      QStringLiteral("ExportPresetPassthrough"), delivery.handler());
  // A cancelled request still calls its result handler, with no session and the cancelled flag
  // set; without that call this wait would fail.
  ASSERT_TRUE(delivery.wait());
  EXPECT_FALSE(delivery.result);
  EXPECT_TRUE(delivery.info.cancelled);
}

TEST_F(ImageManagerTest, ExportCopiesTheVideoIntoANewFileAtAFittingPreset) {
  // The 12 and 4 make a clip of 12 / 4 = 3 seconds, the duration expected of the copy.
  writeVideo(QStringLiteral("Videos/take.mov"), 12, 4, {160, 120});
  const AssetPointer take = asset(QStringLiteral("Videos/take.mov"));
  // Only obtains a session for the preset; nothing is written until exportAsynchronously is called
  // on it.
  const auto exportAt = [&](const QString& preset) {
    Delivery<std::shared_ptr<AssetExportSession>> delivery;
    ImageManager::defaultManager().requestExportSession(take, {}, preset, delivery.handler());
    EXPECT_TRUE(delivery.wait());
    return delivery.result;
  };
  // A smaller frame or a quality preset is served by encoding again.
  EXPECT_TRUE(exportAt(QStringLiteral("ExportPreset120x90")));
  EXPECT_TRUE(exportAt(QStringLiteral("ExportPresetHighest")));
  // This preset's frame is larger than the 160x120 source, which the copy is expected to keep.
  const auto session = exportAt(QStringLiteral("ExportPreset1280x720"));
  ASSERT_TRUE(session);

  const QString output = home.path() + QStringLiteral("/copy.mp4");
  session->setOutputURL(QUrl::fromLocalFile(output));
  std::atomic<bool> done = false;
  session->exportAsynchronously([&done] { done = true; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return done.load(); }));
  // The completion callback also runs after a failure, as the second export shows, so the status
  // has to be checked and not just the flag.
  ASSERT_EQ(session->status(), AssetExportSession::Status::Completed) << session->error().description().toStdString();
  EXPECT_EQ(session->progress(), 1.0f);
  Error error;
  const auto copy = platform::media::Asset::open(output, &error);
  ASSERT_TRUE(copy) << error.description().toStdString();
  EXPECT_NEAR(copy->duration().seconds(), 3.0, 0.01);
  const auto video = copy->tracksWithMediaType(platform::media::MediaType::Video);
  ASSERT_EQ(video.size(), 1u);
  EXPECT_EQ(video.front().naturalSize, QSizeF(160, 120));

  // A second export to the same file fails and leaves the first one whole.
  const qint64 size = QFileInfo(output).size();
  const auto again = exportAt(QStringLiteral("ExportPresetPassthrough"));
  ASSERT_TRUE(again);
  again->setOutputURL(QUrl::fromLocalFile(output));
  // Reset before the second export; left true, it would end the wait at once and the status would
  // be read too early.
  done = false;
  again->exportAsynchronously([&done] { done = true; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return done.load(); }));
  EXPECT_EQ(again->status(), AssetExportSession::Status::Failed);
  // A new QFileInfo is built for this check because an existing one may answer with the size it
  // cached.
  EXPECT_EQ(QFileInfo(output).size(), size);
}

TEST_F(ImageManagerTest, ALivePhotoHandsOverItsStillAndBothFiles) {
  // The still and the movie share a folder and the base name "moment", while plain.png has no
  // movie beside it and must yield no live photo.
  const QString still = writePicture(QStringLiteral("Pictures/moment.jpg"), {80, 60});
  const QString movie = writeVideo(QStringLiteral("Pictures/moment.mov"));
  writePicture(QStringLiteral("Pictures/plain.png"));
  Delivery<std::shared_ptr<const LivePhoto>> live, plain;
  ImageManager::defaultManager().requestLivePhoto(asset(QStringLiteral("Pictures/moment.jpg")), {40, 40},
                                                  ContentMode::AspectFit, {}, live.handler());
  ImageManager::defaultManager().requestLivePhoto(asset(QStringLiteral("Pictures/plain.png")), {40, 40},
                                                  ContentMode::AspectFit, {}, plain.handler());
  ASSERT_TRUE(live.wait() && plain.wait());
  EXPECT_FALSE(plain.result);
  ASSERT_TRUE(live.result);
  // 80x60 fitted into 40x40 scales by 0.5, giving 40x30.
  EXPECT_EQ(live.result->still.bitmap().size(), QSize(40, 30));

  const auto resources = AssetResource::assetResourcesForLivePhoto(*live.result);
  ASSERT_EQ(resources.size(), 2u);
  for (const AssetResource& resource : resources) {
    // Chosen by type, so the test does not depend on the order in which the two resources are
    // listed.
    const QString expected = resource.type == AssetResourceType::Photo ? still : movie;
    SCOPED_TRACE(expected.toStdString());
    QFile file(expected);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The data handler holds its own share of the buffer, which collects the chunks in the order
    // they arrive.
    auto bytes = std::make_shared<QByteArray>();
    std::atomic<bool> complete = false;
    std::atomic<double> lastProgress = 0;
    AssetResourceManager::defaultManager().requestDataForAssetResource(
        resource, {.networkAccessAllowed = true, .progressHandler = [&](double progress) { lastProgress = progress; }},
        [bytes](const QByteArray& chunk) { bytes->append(chunk); },
        [&complete](const Error* error) {
          EXPECT_FALSE(error);
          complete = true;
        });
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return complete.load(); }));
    EXPECT_EQ(*bytes, file.readAll());
    // The final progress of 1.0 has to be reported before completion, since the value is read once
    // completion is seen.
    EXPECT_EQ(lastProgress, 1.0);
  }
}

TEST_F(ImageManagerTest, CachedPicturesAreServedWithoutReadingTheItemAgain) {
  const QString path = writePicture(QStringLiteral("Pictures/cached.png"), {64, 64}, Qt::green);
  const AssetPointer cached = asset(QStringLiteral("Pictures/cached.png"));
  CachingImageManager manager;
  // Drawing ahead takes a moment: wait until a request is answered from the cache
  // while the file is away (a drawing that found it away is started again).
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    // Asked again in every round, because a drawing that met the missing file left nothing to
    // serve.
    manager.startCachingImages({cached}, {32, 32}, ContentMode::AspectFill, {});
    testsupport::runLoopFor(0.05);
    // With the file away, a picture that is not null can only have come from the cache.
    QFile::rename(path, path + QStringLiteral(".away"));
    const Image picture = image(manager, cached, {32, 32}, ContentMode::AspectFill);
    // Put back before the next round so that drawing ahead can find it.
    QFile::rename(path + QStringLiteral(".away"), path);
    return !picture.isNull();
  }));
  ASSERT_TRUE(QFile::remove(path));
  // Size and mode match those given to startCachingImages; the 16x16 request below differs in size
  // alone and gets nothing.
  const Image picture = image(manager, cached, {32, 32}, ContentMode::AspectFill);
  EXPECT_EQ(picture.bitmap().size(), QSize(32, 32));
  EXPECT_TRUE(image(manager, cached, {16, 16}, ContentMode::AspectFill).isNull());  // another size was never drawn
  manager.stopCachingImagesForAllAssets();
  // The same request that succeeded above now comes back null: the cached drawing is gone, and so
  // is the file it could be drawn from.
  EXPECT_TRUE(image(manager, cached, {32, 32}, ContentMode::AspectFill).isNull());
}

}  // namespace
